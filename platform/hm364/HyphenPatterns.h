// HyphenPatterns: one Hyphen pattern file, loaded once per process and shared
// by every control block that uses it (reference-counted through shared_ptr).
#pragma once

#include "platform/hm364/EngineText.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct _HyphenDict;

namespace qk::hm {

// The hyphenation of one word (engine set). breaks[i]: a hyphen may follow
// character i. When a break needs other letters (a non-standard pattern),
// `alternative` is the word spelt as at the rightmost such break and
// `alternativeBreaks` its breaks: the word's other breaks, moved past the
// changed letters, and the changed break itself.
struct Hyphenation {
    std::vector<bool> breaks;
    std::string alternative;
    std::vector<bool> alternativeBreaks;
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

    // Hyphenates `word` (engine set, any case; breaks count its characters) with the pattern file's own
    // minimum lengths; false when the word has characters the file's encoding
    // lacks.
    bool Hyphenate(std::string_view word, Hyphenation& out);

private:
    HyphenPatterns() = default;

    std::mutex m_mutex;
    _HyphenDict* m_dict = nullptr; // owned: hnj_hyphen_free
    std::vector<char> m_hyphens;   // Hyphen's break vector, under m_mutex
    DictEncoding m_encoding = DictEncoding::Latin1;
};

} // namespace qk::hm
