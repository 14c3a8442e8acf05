// ZimGammaDlg: gamma x 100 (item 30164).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimGammaDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t { GAMMA = 1, GROUP };

    ZimGammaDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimGammaDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
