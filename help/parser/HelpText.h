// The visible text of chosen paragraphs of a parsed topic (the text face
// of a help file for hosts without a window).
#pragma once

#include "help/parser/HelpTokenList.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

// Paragraphs are the runs between line ends (')') and the end of the title
// region ('Y'); paragraph 0 starts at the first token. `count` 0xFFFF means
// all from `first` on. Flag bit 1 leaves out text inside style sections
// (headings, lists, preformatted text); `anchored` says the topic is the
// part of a page under an anchor, which may begin inside such a section.
// A paragraph that adds no text is not counted, except with 0xFFFF, where
// it gives an empty line.
[[nodiscard]] QK_EXPORT String CollectHelpText(const HelpTokenList& tokens, uint16_t first,
                                               uint16_t count, uint16_t flags, bool anchored);

} // namespace qk
