// ZimPosterDlg: the number of poster colours (item 30181).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimPosterDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t { COLORS = 1, GROUP };

    ZimPosterDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimPosterDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
