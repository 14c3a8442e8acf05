// HelpDownloadPage: building a wizard page from the help library's resources.
#include "helpviewer/HelpDownloadPage.h"

#include "help/HelpDLL.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/ProgressBar.h"

namespace qk::viewer {

namespace {

// The help library's resource manager; the wizard runs only with one.
const ResMgr& resources()
{
    const ResMgr* mgr = HelpDLL::Get()->GetResMgr();
    QK_ASSERT(mgr != nullptr, "HelpDownloadPage", "the wizard checks for resources first");
    return *mgr;
}

} // namespace

HelpDownloadPage::HelpDownloadPage(Window* parent, uint16_t resId)
    : TabPage(parent, resources(), resId)
{
    SetPosPixel(Point(0, 0));
}

HelpDownloadPage::~HelpDownloadPage() = default;

FixedText* HelpDownloadPage::Text(uint16_t lid) const
{
    return GetControl<FixedText>(lid);
}

ProgressBar* HelpDownloadPage::Progress(uint16_t lid)
{
    if (auto* bar = GetControl<ProgressBar>(lid))
        return bar;
    return static_cast<ProgressBar*>(ReplaceControl(lid, std::make_unique<ProgressBar>(this)));
}

} // namespace qk::viewer
