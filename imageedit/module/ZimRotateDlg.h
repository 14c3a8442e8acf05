// ZimRotateDlg: the free rotation dialog: one ZimRotatePage.
#pragma once

#include "imageedit/module/ZimRotatePage.h"

#include "platform/framework/visual/ZfxSingleTabDialog.h"

namespace zim {

class ZimRotateDlg : public qk::ZfxSingleTabDialog {
public:
    ZimRotateDlg(qk::Window* parent, const qk::ZfxItemSet& set);
    ~ZimRotateDlg() override;

    [[nodiscard]] ZimRotatePage* GetPage() const
    {
        return static_cast<ZimRotatePage*>(GetTabPage());
    }
    // The page's items (after OK).
    void GetAttr(qk::ZfxItemSet& set) const;
};

} // namespace zim
