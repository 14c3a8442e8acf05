// HelpRequestData: the data of "HELP_GET_BY_ID" and "HELP_GET_BY_KEYWORD",
// byte by byte (F and T are unsigned bytes):
//
//   position  length  content
//   0         1       F, the length of the help file name
//   1         F       the help file name (8-bit characters, no terminator)
//   F+1       1       T, the length of the topic
//   F+2       T       the topic id as decimal text, or the keyword
//   F+T+2     1       optional; ignored
//   F+T+3     1       optional flags; bit 0 is the open flag
//
// The data comes from another process: a part that reaches past the end
// holds only the bytes that are there, a length byte beyond the end counts
// as 0, and missing optional bytes give the flags 0.
#pragma once

#include "platform/tools/String.h"

#include <optional>
#include <string_view>

namespace qk::viewer {

struct HelpRequestData {
    String file;
    String topic;
    bool openFlag = false;

    [[nodiscard]] static HelpRequestData Read(std::string_view data);
    // The data for `file` and `topic`; none when either is longer than 255
    // bytes.
    [[nodiscard]] static std::optional<std::string>
    Make(std::string_view file, std::string_view topic, bool openFlag = false);
};

} // namespace qk::viewer
