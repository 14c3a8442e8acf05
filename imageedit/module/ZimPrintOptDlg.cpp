// ZimPrintOptDlg: the page and the dialog's title.
#include "imageedit/module/ZimPrintOptDlg.h"

namespace zim {

ZimPrintOptDlg::ZimPrintOptDlg(qk::Window* parent, const qk::ZfxItemSet& set, qk::Size pictureSize)
    : ZfxSingleTabDialog(parent, set, DIALOG_ID)
{
    // The page works on the dialog's input item set together with the picture size.
    auto page = std::make_unique<ZimPrintOptPage>(this, GetInputItemSet(), pictureSize);
    // The title is read before SetTabPage takes the page, because `page` has been moved from
    // afterwards.
    const qk::String title = page->GetText();
    SetTabPage(std::move(page));
    SetText(title);
}

ZimPrintOptDlg::~ZimPrintOptDlg() = default;

} // namespace zim
