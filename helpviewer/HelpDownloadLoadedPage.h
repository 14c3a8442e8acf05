// HelpDownloadLoadedPage: the page shown when every chosen archive is fetched (state 4).
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

namespace qk::viewer {

class HelpDownloadLoadedPage : public HelpDownloadPage {
public:
    explicit HelpDownloadLoadedPage(Window* parent) : HelpDownloadPage(parent, PAGE_LOADED) {}
};

} // namespace qk::viewer
