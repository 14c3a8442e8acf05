// HelpDownloadLoadingPage: the page shown while the chosen archives are fetched (state 3), with
// their progress.
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

#include "platform/ui/ProgressBar.h"

namespace qk::viewer {

class HelpDownloadLoadingPage : public HelpDownloadPage {
public:
    explicit HelpDownloadLoadingPage(Window* parent) : HelpDownloadPage(parent, PAGE_LOADING)
    {
        pProgressBar = Progress(LID_PROGRESS);
    }
    ProgressBar* pProgressBar; // may be null without the resource
};

} // namespace qk::viewer
