// HelpDownloadErrorPage: the page shown when the listing or a transfer failed (state 8), with the
// error.
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

#include "platform/ui/FixedText.h"

namespace qk::viewer {

class HelpDownloadErrorPage : public HelpDownloadPage {
public:
    explicit HelpDownloadErrorPage(Window* parent) : HelpDownloadPage(parent, PAGE_ERROR)
    {
        pErrorText = Text(LID_STATUS);
    }
    FixedText* pErrorText; // may be null without the resource
};

} // namespace qk::viewer
