// HelpWordSink: where the topic parser's word-index mode hands the text of
// each paragraph (the full-text index of a document takes it).
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class HelpWordSink {
public:
    // `lowerText`: one paragraph's visible text in lower case; `topicId`:
    // the topic it belongs to.
    virtual void AddWords(const String& lowerText, uint32_t topicId) = 0;

protected:
    ~HelpWordSink() = default;
};

} // namespace qk
