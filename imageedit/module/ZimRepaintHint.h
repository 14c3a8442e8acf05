// ZimRepaintHint: the document shell tells its views to repaint.
#pragma once

#include "platform/framework/ZfxHint.h"

#include <cstdint>

namespace zim {

class ZimRepaintHint : public qk::ZfxHint {
public:
    explicit ZimRepaintHint(uint8_t flag) : m_flag(flag) {}
    ZFX_DECL_TYPE()

    [[nodiscard]] uint8_t GetFlag() const { return m_flag; }

private:
    uint8_t m_flag;
};

} // namespace zim
