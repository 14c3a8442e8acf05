// Bookmark: a user's named mark on a topic of a help document.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

struct QK_EXPORT Bookmark {
    Bookmark() = default;
    Bookmark(const String& title, uint32_t topicId, uint32_t pos, const String& url)
        : aTitle(title), aURL(url), nTopicId(topicId), nPos(pos)
    {
    }

    String aTitle;         // the name the user sees
    String aURL;           // finds the topic when nTopicId is 0
    uint32_t nTopicId = 0; // 0: a topic the help file does not list
    uint32_t nPos = 0;     // index of the first token shown
};

} // namespace qk
