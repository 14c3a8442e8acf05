// ZimPrintOptDlg: the print options dialog (one ZimPrintOptPage).
#pragma once

#include "imageedit/module/ZimPrintOptPage.h"

#include "platform/framework/visual/ZfxSingleTabDialog.h"

namespace zim {

class ZimPrintOptDlg : public qk::ZfxSingleTabDialog {
public:
    static constexpr uint16_t DIALOG_ID = 420;

    ZimPrintOptDlg(qk::Window* parent, const qk::ZfxItemSet& set, qk::Size pictureSize);
    ~ZimPrintOptDlg() override;

    // Returns the dialog's tab page cast to ZimPrintOptPage; static_cast checks nothing at run
    // time, so the result is only valid while the page set on this dialog is a ZimPrintOptPage.
    [[nodiscard]] ZimPrintOptPage* GetPage() const
    {
        return static_cast<ZimPrintOptPage*>(GetTabPage());
    }
};

} // namespace zim
