// ZimReliefDlg: the relief dialog: one ZimReliefPage.
#pragma once

#include "imageedit/module/ZimReliefPage.h"

#include "platform/framework/visual/ZfxSingleTabDialog.h"

namespace zim {

class ZimReliefDlg : public qk::ZfxSingleTabDialog {
public:
    ZimReliefDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimReliefDlg() override;

    [[nodiscard]] ZimReliefPage* GetPage() const
    {
        return static_cast<ZimReliefPage*>(GetTabPage());
    }
    // The page's items (after OK).
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
