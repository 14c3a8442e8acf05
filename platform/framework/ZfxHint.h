// ZfxHint: what a broadcaster tells its listeners; ZfxSimpleHint carries
// only an id (the framework's ids below).
#pragma once

#include "platform/framework/ZfxType.h"

#include <cstdint>

namespace qk {

inline constexpr uint32_t ZFX_HINT_DYING = 0x0001;           // the broadcaster goes away
inline constexpr uint32_t ZFX_HINT_MODIFIEDCHANGED = 0x0002; // a document's modified state
inline constexpr uint32_t ZFX_HINT_TITLECHANGED = 0x0004;
inline constexpr uint32_t ZFX_HINT_LOADINGFINISHED = 0x0008;
inline constexpr uint32_t ZFX_HINT_DOCCHANGED = 0x0010;

class ZfxHint {
public:
    virtual ~ZfxHint() = default;
    ZFX_DECL_ROOT_TYPE()
};

class ZfxSimpleHint : public ZfxHint {
public:
    explicit ZfxSimpleHint(uint32_t id) : m_id(id) {}
    ZFX_DECL_TYPE()
    [[nodiscard]] uint32_t GetId() const { return m_id; }

private:
    uint32_t m_id;
};

} // namespace qk
