// ZdbResId: the id of one of the engine's texts (message texts 10011
// onward, the localized keyword list 10041) and its lookup.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class QK_EXPORT ZdbResId {
public:
    explicit ZdbResId(uint16_t id) : m_id(id) {}

    [[nodiscard]] uint16_t GetId() const { return m_id; }
    // The text in the engine resource file; empty when it has no such text.
    [[nodiscard]] String ToString() const;
    operator String() const { return ToString(); }

private:
    uint16_t m_id;
};

} // namespace qk
