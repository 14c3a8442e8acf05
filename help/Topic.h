// Topic: one topic of a help document, named by a 32-bit id and an absolute URL.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class QK_EXPORT Topic {
public:
    // `fromFile` is 1 for a topic the help file lists, 0 for one made at run time.
    Topic(const String& url, uint32_t id, uint8_t fromFile)
        : aURL(url), nId(id), nFromFile(fromFile)
    {
    }

    String aURL;   // file URL, optionally followed by "#" and an anchor name
    String aTitle; // empty until the reader, the compiler or the parser sets it
    uint32_t nId;  // unique within one table
    uint8_t nFromFile;
};

} // namespace qk
