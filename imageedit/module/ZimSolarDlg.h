// ZimSolarDlg: the solarization threshold in percent (item 30168) and
// whether the dark side is inverted instead of the bright one (30169).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimSolarDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t { THRESHOLD_TEXT = 1, THRESHOLD, INVERT_DARK, GROUP };

    ZimSolarDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimSolarDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
