// AnnotationTable: a help document's annotations by topic id (one per topic),
// iterated in ascending id order.
#pragma once

#include "help/Annotation.h"
#include "platform/tools/Export.h"

#include <cstdint>
#include <map>
#include <memory>

namespace qk {

class QK_EXPORT AnnotationTable {
public:
    [[nodiscard]] size_t Count() const { return m_table.size(); }
    // False (and `a` is dropped) when the id has an annotation already.
    bool Insert(uint32_t topicId, std::unique_ptr<Annotation> a);
    [[nodiscard]] Annotation* Get(uint32_t topicId) const;
    // Takes the annotation out and hands it over; null when absent.
    std::unique_ptr<Annotation> Remove(uint32_t topicId);
    void Clear() { m_table.clear(); }
    [[nodiscard]] const std::map<uint32_t, std::unique_ptr<Annotation>>& Entries() const
    {
        return m_table;
    }

private:
    std::map<uint32_t, std::unique_ptr<Annotation>> m_table;
};

} // namespace qk
