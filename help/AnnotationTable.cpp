// AnnotationTable: owned annotations keyed by topic id.
#include "help/AnnotationTable.h"

namespace qk {

bool AnnotationTable::Insert(uint32_t topicId, std::unique_ptr<Annotation> a)
{
    // emplace never replaces an entry. With an id already present, .second is false and the
    // existing annotation stays.
    return m_table.emplace(topicId, std::move(a)).second;
}

Annotation* AnnotationTable::Get(uint32_t topicId) const
{
    auto it = m_table.find(topicId);
    return it == m_table.end() ? nullptr : it->second.get();
}

std::unique_ptr<Annotation> AnnotationTable::Remove(uint32_t topicId)
{
    auto it = m_table.find(topicId);
    if (it == m_table.end())
        return nullptr;
    // The pointer is moved out before erase, so erasing the entry does not delete the annotation
    // handed back.
    std::unique_ptr<Annotation> a = std::move(it->second);
    m_table.erase(it);
    return a;
}

} // namespace qk
