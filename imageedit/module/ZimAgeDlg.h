// ZimAgeDlg: the ageing amount (item 30180).
#pragma once

#include "imageedit/module/ZimEffectDlg.h"

namespace zim {

class ZimAgeDlg : public ZimEffectDlg {
public:
    // Local ids of the layout.
    enum : uint16_t { AMOUNT = 1, GROUP };

    ZimAgeDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimAgeDlg() override;

    void Reset();
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
