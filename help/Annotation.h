// Annotation: a user's note on one topic of a help document.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

struct QK_EXPORT Annotation {
    Annotation(const String& text, uint32_t topicId) : aText(text), nTopicId(topicId) {}

    String aText; // may hold several lines
    uint32_t nTopicId;
};

} // namespace qk
