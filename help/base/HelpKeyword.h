// HelpKeyword: one keyword of a help document and the ids of its topics.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

struct QK_EXPORT HelpKeyword {
    explicit HelpKeyword(const String& text) : aText(text) {}

    String aText;
    std::vector<uint32_t> aIds; // in order of addition, no repeats
};

} // namespace qk
