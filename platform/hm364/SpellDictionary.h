// SpellDictionary: one Hunspell dictionary, loaded once per process and shared
// by every control block that uses it (reference-counted through shared_ptr).
#pragma once

#include "platform/hm364/EngineText.h"
#include "platform/tools/LightMutex.h"
#include "platform/tools/String.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qk::hm {

class SpellDictionary {
public:
    // The dictionary `base` + ".aff"/".dic", shared with other users when it
    // is loaded already; null (and `error` set) when it cannot be loaded.
    [[nodiscard]] static std::shared_ptr<SpellDictionary> Open(const std::string& base,
                                                               std::string& error);
    // Whether `base` + ".aff"/".dic" are regular files (nothing is read).
    [[nodiscard]] static bool Exists(const std::string& base);
    // How many dictionaries were read from disk since the process started.
    [[nodiscard]] static unsigned LoadCount();

    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;
    ~SpellDictionary();

    // Words are in the engine set. A word with a character the dictionary's
    // encoding lacks is wrong and has no suggestions. `scratch` is the
    // caller's buffer for the word in the dictionary's encoding, kept between
    // calls so that a check allocates nothing. `ascii`: the word is known to
    // be ASCII, which reads the same in every encoding.
    [[nodiscard]] bool Spell(std::string_view word, std::string& scratch, bool ascii = false);
    [[nodiscard]] bool Spell(std::string_view word)
    {
        std::string scratch;
        return Spell(word, scratch);
    }
    // The first of `count` ASCII runs of `text` (run i from byte `from[i]` to
    // `to[i]`) that the dictionary rejects, or `count` when it takes them all:
    // the words of one token, checked under one lock.
    [[nodiscard]] size_t FirstWrongRun(const char* text, const uint8_t* from, const uint8_t* to,
                                       size_t count, std::string& scratch)
    {
        std::lock_guard lock(m_mutex);
        for (size_t r = 0; r < count; ++r) {
            AssignBytes(scratch, std::string_view(text + from[r], to[r] - from[r]));
            if (!m_hunspell->spell(scratch))
                return r;
        }
        return count;
    }
    [[nodiscard]] std::vector<std::string> Suggest(std::string_view word);
    // The word's stems by the dictionary's affix rules (engine set).
    [[nodiscard]] std::vector<std::string> Stem(std::string_view word);
    // Letters and the dictionary's extra word characters (WORDCHARS), as
    // Hunspell's own tokenizer sees words.
    [[nodiscard]] bool IsWordChar(char32_t c) const
    {
        if (c < 0x80)
            return m_asciiWordChars[c];
        return IsUnicodeLetter(c) || std::binary_search(m_wordChars.begin(), m_wordChars.end(), c);
    }
    // Whether an apostrophe between two word characters joins them (the
    // dictionary lists one of the apostrophes among its WORDCHARS).
    [[nodiscard]] bool ApostropheJoins() const { return m_apostropheJoins; }

private:
    SpellDictionary() = default;
    using ListCall = std::vector<std::string> (Hunspell::*)(const std::string&);
    // One Hunspell call giving a list of words, converted both ways.
    std::vector<std::string> ask(std::string_view word, ListCall call);

    LightMutex m_mutex; // Hunspell keeps state between the steps of a check
    std::unique_ptr<Hunspell> m_hunspell;
    DictEncoding m_encoding = DictEncoding::Utf8;
    std::vector<char32_t> m_wordChars;         // WORDCHARS from U+0080 on, sorted
    std::array<bool, 0x80> m_asciiWordChars{}; // ASCII letters and WORDCHARS
    bool m_apostropheJoins = false;
};

} // namespace qk::hm
