// HelpDownloadPage: the common part of the update wizard's pages: a tab
// page built from a help resource, placed at the wizard's top left corner,
// with the controls the wizard sets reachable by local id.
#pragma once

#include "platform/ui/TabPage.h"

#include <cstdint>

namespace qk {
class FixedText;
class ProgressBar;
} // namespace qk

namespace qk::viewer {

class HelpDownloadPage : public TabPage {
public:
    HelpDownloadPage(Window* parent, uint16_t resId);
    ~HelpDownloadPage() override;

    // The fixed text with local id `lid`, or null.
    [[nodiscard]] FixedText* Text(uint16_t lid) const;
    // The progress bar standing in the placeholder with local id `lid`
    // (made on first ask), or null.
    ProgressBar* Progress(uint16_t lid);
};

} // namespace qk::viewer
