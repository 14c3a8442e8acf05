// HelpDownloadUpdatingPage: the page shown while the archives are unpacked and help files compiled
// (state 5), with a status text and the progress.
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

#include "platform/ui/FixedText.h"
#include "platform/ui/ProgressBar.h"

namespace qk::viewer {

class HelpDownloadUpdatingPage : public HelpDownloadPage {
public:
    explicit HelpDownloadUpdatingPage(Window* parent) : HelpDownloadPage(parent, PAGE_UPDATING)
    {
        pStatusText = Text(LID_UPDATE_STATUS);
        pProgressBar = Progress(LID_PROGRESS);
    }
    FixedText* pStatusText;    // may be null without the resource
    ProgressBar* pProgressBar; // may be null without the resource
};

} // namespace qk::viewer
