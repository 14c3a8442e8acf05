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

namespace qk::hm {

class UserList;

class EngineLanguage {
public:
    // Function code 1: reads the block's data directory, file names, language
    // code and dialect; loads (or shares) the dictionaries. Answers the result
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

    // Removes the marker byte and splits leading and trailing non-word
    // characters into the block's fields; answers the core.
    std::string split(void* block, const char* word) const;
    // The active user lists of the block in table order (up to the first null).
    template <typename Fn> void forEachUserList(const void* block, Fn fn) const;

    uint8_t m_code = 0;
    std::shared_ptr<SpellDictionary> m_spell;
    std::shared_ptr<HyphenPatterns> m_hyph; // null when the language has no patterns
    std::string m_lastWrong;                // the core of the last wrong verify
};

} // namespace qk::hm
