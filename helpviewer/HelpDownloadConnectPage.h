// HelpDownloadConnectPage: the page shown while the server's update folder is listed (state 1); its
// status text tells how far the listing got.
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

#include "platform/ui/FixedText.h"

namespace qk::viewer {

class HelpDownloadConnectPage : public HelpDownloadPage {
public:
    explicit HelpDownloadConnectPage(Window* parent) : HelpDownloadPage(parent, PAGE_CONNECT)
    {
        pStatusText = Text(LID_STATUS);
    }
    FixedText* pStatusText; // may be null without the resource
};

} // namespace qk::viewer
