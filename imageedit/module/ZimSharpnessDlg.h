// ZimSharpnessDlg: the sharpen level 0 (mildest) to 2 (item 30170).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimSharpnessDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t { LEVEL_FIRST = 1, GROUP = 4 };

    ZimSharpnessDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimSharpnessDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
    static constexpr uint16_t LEVELS = 3;
};

} // namespace zim
