// One run of the topic parser on arbitrary bytes, shared by the libFuzzer
// harness and the replay of its seeds in the unit tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Inputs above this size are skipped: no construct of the topic dialect
// needs more to reach every branch.
inline constexpr size_t TOPIC_FUZZ_MAX_INPUT = 64 * 1024;

// Parses `data` as a topic page of a scratch document (switches System=UNIX
// and Lang=de, page "page.htm" in its folder, so the page can embed itself):
// for display, as the extract under the anchor "s" up to "END" with the page
// in the document cache, for keywords and for text search. Returns the
// number of tokens of the display parse. Must never crash, hang or leak.
size_t TopicFuzzOne(const uint8_t* data, size_t size);

} // namespace qk
