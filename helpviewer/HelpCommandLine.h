// HelpCommandLine: what the viewer's parameters ask for. Switches are
// compared without regard to case: "/EMBEDDING" and "/CONVERT" as whole
// parameters, "/Download" by its first 9 characters; the first parameter
// that is a switch ends the scan. The help file is always the first
// parameter and the topic (an id or a keyword) the second, whatever they are.
#pragma once

#include "platform/tools/String.h"

#include <vector>

namespace qk::viewer {

struct HelpCommandLine {
    enum class Mode { NORMAL, EMBEDDING, CONVERT, DOWNLOAD };

    Mode mode = Mode::NORMAL;
    // Download mode: the text behind the first "=". An empty
    // URL leaves the mode NORMAL.
    String downloadUrl;
    bool hasFile = false;
    String file;
    bool hasTopic = false;
    String topic;

    [[nodiscard]] static HelpCommandLine Scan(const std::vector<String>& params);
};

} // namespace qk::viewer
