// HelpDownloadUpdateDonePage: the page shown when the update is complete (state 6).
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

namespace qk::viewer {

class HelpDownloadUpdateDonePage : public HelpDownloadPage {
public:
    explicit HelpDownloadUpdateDonePage(Window* parent) : HelpDownloadPage(parent, PAGE_UPDATE_DONE)
    {
    }
};

} // namespace qk::viewer
