// One run of the topic parser on arbitrary bytes, shared by the libFuzzer
// target and the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Inputs above this size are skipped: no construct of the topic dialect
// needs more to reach every branch.
inline constexpr size_t TOPIC_FUZZ_MAX_INPUT = 64 * 1024;

// Parses `data` as the page "page.htm" of a document held in memory
// (switches System=UNIX and Lang=de, a picture "pic.png", so the page can
// embed itself and show images): for display, as the extract under the
// anchor "s" up to "END" with the page in the document cache (shown through
// the plug-in face), for keywords, for text search and for the word index.
// Returns the number of tokens of the display parse. Must never crash, hang
// or leak.
size_t TopicFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
