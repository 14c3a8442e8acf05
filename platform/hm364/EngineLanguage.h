// EngineLanguage: the engine's state for one control block (one loaded
// language): its shared dictionaries and the word last found wrong, which a
// suggestion call works on.
#pragma once

#include "platform/hm364/HyphenPatterns.h"
#include "platform/hm364/SpellDictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qk::hm {

class UserList;

class EngineLanguage {
public:
    // Function code 1: reads the block's data directory, file names, language
    // code and dialect and finds the dictionaries, which are loaded (or
    // shared) when a call first needs them: the spelling dictionary at the
    // first check, the patterns at the first hyphenation. Answers the result
    // and, on HM_ERROR, stores the detail in the block.
    static int16_t Initialise(void* block);
    // Function code 2: releases the block's state.
    static int16_t Terminate(void* block);
    // The state of an initialised block, or null.
    [[nodiscard]] static EngineLanguage* FromBlock(const void* block);

    int16_t Verify(void* block, const char* word);
    // A URL, an e-mail address or a path: not a word to check.
    [[nodiscard]] static bool IsAddress(std::string_view word);
    int16_t Suggest(void* block);
    int16_t Hyphenate(void* block, const char* word);

private:
    EngineLanguage() = default;

    // The word of a call as characters (marker bytes removed), with its core:
    // [lead, end) after leading and trailing characters that are no word
    // characters of the dictionary.
    struct Split {
        std::vector<char32_t> chars;
        size_t lead = 0;
        size_t end = 0;
    };
    Split split(const void* block, const char* word) const;
    // Writes chars[0, from) and chars[to, size) to the lead and trail fields;
    // false (fields untouched) when either does not fit its field.
    static bool putParts(void* block, const std::vector<char32_t>& chars, size_t from, size_t to);
    // The active user lists of the block in table order (up to the first null).
    template <typename Fn> void forEachUserList(const void* block, Fn fn) const;
    // -1 excluded by a negative user word, 1 accepted by a positive one, else 0.
    [[nodiscard]] int userVerdict(const void* block, const std::string& word) const;
    // The dictionaries, loaded at their first use; null (and the block's
    // detail set) when they cannot be loaded.
    SpellDictionary* spell(void* block);
    HyphenPatterns* hyphenation(void* block);

    uint8_t m_code = 0;
    std::string m_spellPath;
    std::string m_hyphPath; // empty when the language has no patterns
    std::shared_ptr<SpellDictionary> m_spell;
    std::shared_ptr<HyphenPatterns> m_hyph;
    std::string m_lastWrong; // the word of the last wrong verify
};

} // namespace qk::hm
