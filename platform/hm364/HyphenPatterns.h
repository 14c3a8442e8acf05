// HyphenPatterns: one Hyphen pattern file, loaded once per process and shared
// by every control block that uses it (reference-counted through shared_ptr).
#pragma once

#include "platform/hm364/EngineText.h"
#include "platform/hm364/HmAbi.h"

#include <cstdint>
#include <memory>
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
    // The word ReadLetters read last: its lower case (engine set, NUL-
    // terminated), its size in bytes and whether it is ASCII.
    char letters[2 * HM_WORD_MAX + 1] = {};
    size_t lettersSize = 0;
    bool lettersAscii = true;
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

    // Most words in the languages served are letters alone: ASCII letters
    // and the two-byte letters U+00C0..U+00FE (not U+00D7, U+00F7). Reads
    // such a word (engine set, up to its NUL or its 64th character) in one
    // pass that also lower-cases it into out.letters; answers its number of
    // characters, or 0 when the word is empty or holds anything else
    // (`marker` included), which the general path reads. `size` is the
    // word's size in bytes when the caller knows it (at most HM_WORD_MAX,
    // the word then ending with a NUL there), else 0.
    static size_t ReadLetters(const char* word, size_t size, char marker, Hyphenation& out);
    // Hyphenate for the word ReadLetters read last: `word` is its text as
    // given (out.lettersSize bytes), `chars` its number of characters.
    bool HyphenateLetters(std::string_view word, size_t chars, Hyphenation& out);

private:
    HyphenPatterns() = default;
    // Runs Hyphen over `text` (the lower-cased word in the file's encoding,
    // NUL-terminated) and turns its breaks into out's masks; the word has `n`
    // characters, `chars`, or when that is empty the engine text `word`.
    bool hyphenateText(const char* text, size_t size, size_t n, std::u32string_view chars,
                       std::string_view word, Hyphenation& out);
    // Fills out's alternative spelling for Hyphen's non-standard break after
    // character i (`repDict` in the file's encoding with its `pos` and `cut`).
    void alternative(int i, const char* repDict, int pos, int cut, size_t n,
                     std::u32string_view chars, std::string_view word, Hyphenation& out) const;

    // No lock around Hyphen: hyphenating only reads the loaded patterns
    // (Hyphen writes its dictionary in hnj_hyphen_load alone and keeps the
    // state of a call in locals and the caller's buffers), so calls from
    // several blocks may run at once.
    _HyphenDict* m_dict = nullptr; // owned: hnj_hyphen_free
    DictEncoding m_encoding = DictEncoding::Latin1;
};

} // namespace qk::hm
