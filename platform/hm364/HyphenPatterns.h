// HyphenPatterns: one Hyphen pattern file, loaded once per process and shared
// by every control block that uses it (reference-counted through shared_ptr).
#pragma once

#include "platform/hm364/EngineText.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct _HyphenDict;

namespace qk::hm {

// The hyphenation of one word (engine set). Mask bit i (HmAbi.h MaskBit): a
// hyphen may follow character i. When a break needs other letters (a
// non-standard pattern), `alternative` is the word spelt as at the rightmost
// such break and `alternativeMask` its breaks: the word's other breaks, moved
// past the changed letters, and the changed break itself. One object serves
// a caller's calls one after another: its buffers are reused.
struct Hyphenation {
    uint32_t mask[2] = {0, 0};
    std::string alternative;
    uint32_t alternativeMask[2] = {0, 0};
    // The word lower-cased in the file's encoding, and Hyphen's break vector.
    std::string text;
    std::vector<char> hyphens;
};

class HyphenPatterns {
public:
    [[nodiscard]] static std::shared_ptr<HyphenPatterns> Open(const std::string& path,
                                                              std::string& error);
    // Whether `path` is a regular file (nothing is read).
    [[nodiscard]] static bool Exists(const std::string& path);
    // How many pattern files were read from disk since the process started.
    [[nodiscard]] static unsigned LoadCount();

    HyphenPatterns(const HyphenPatterns&) = delete;
    HyphenPatterns& operator=(const HyphenPatterns&) = delete;
    ~HyphenPatterns();

    // Hyphenates `word` (any case; breaks count its characters, the first 64
    // of them) with the pattern file's own minimum lengths; false when the
    // word has characters the file's encoding lacks.
    bool Hyphenate(std::u32string_view word, Hyphenation& out);
    // The same for a word in the engine set.
    bool Hyphenate(std::string_view word, Hyphenation& out);
    // The same for a word of ASCII characters (a byte a character).
    bool HyphenateAscii(std::string_view word, Hyphenation& out);

private:
    HyphenPatterns() = default;
    bool hyphenateText(std::u32string_view chars, std::string_view ascii, Hyphenation& out);

    std::mutex m_mutex;            // held around each Hyphen call
    _HyphenDict* m_dict = nullptr; // owned: hnj_hyphen_free
    DictEncoding m_encoding = DictEncoding::Latin1;
};

} // namespace qk::hm
