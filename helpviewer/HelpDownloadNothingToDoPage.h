// HelpDownloadNothingToDoPage: the page shown when the server has nothing newer than what is
// installed (state 7).
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

namespace qk::viewer {

class HelpDownloadNothingToDoPage : public HelpDownloadPage {
public:
    explicit HelpDownloadNothingToDoPage(Window* parent)
        : HelpDownloadPage(parent, PAGE_NOTHING_TO_DO)
    {
    }
};

} // namespace qk::viewer
