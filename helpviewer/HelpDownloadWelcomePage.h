// HelpDownloadWelcomePage: the wizard's first page: what it does (state 0).
#pragma once

#include "helpviewer/HelpDownloadIds.h"
#include "helpviewer/HelpDownloadPage.h"

namespace qk::viewer {

class HelpDownloadWelcomePage : public HelpDownloadPage {
public:
    explicit HelpDownloadWelcomePage(Window* parent) : HelpDownloadPage(parent, PAGE_WELCOME) {}
};

} // namespace qk::viewer
