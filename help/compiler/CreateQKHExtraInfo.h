// CreateQKHExtraInfo and CreateQKHCallbackInfo: the extra-info record the
// help compiler applies (title, copyright, start topic, topic URLs given
// from outside) and the progress record it passes to its progress link.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

struct IDInfo {
    IDInfo(uint32_t id, const String& url) : nId(id), aURL(url) {}
    uint32_t nId;
    String aURL; // relative to the folder of the help file, optionally "#anchor"
};

struct CreateQKHExtraInfo {
    String aTitle;                             // empty keeps the document's
    String aCopyright;                         // empty keeps the document's
    uint32_t nMainId = 0;                      // 0 keeps the document's
    std::vector<std::unique_ptr<IDInfo>> aIds; // topics to add or replace
};

struct CreateQKHCallbackInfo {
    String aText;          // the page URL; empty for the first call
    uint16_t nCurrent = 0; // page number counted from 1; 0 for the first call
    uint16_t nTotal = 0;   // number of pages
};

} // namespace qk
