// EngineLanguage: the engine's state for one control block (one loaded
// language): its shared dictionaries, the word last found wrong, which a
// suggestion call works on, and the buffers of the word in hand.
#pragma once

#include "platform/hm364/HmAbi.h"
#include "platform/hm364/HyphenPatterns.h"
#include "platform/hm364/SpellDictionary.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
    [[nodiscard]] static EngineLanguage* FromBlock(const void* block)
    {
        const auto* h = Get<const Handle*>(block, CB_ENGINE);
        return h && h->magic == ENGINE_MAGIC ? h->language : nullptr;
    }

    int16_t Verify(void* block, const char* word);
    int16_t Suggest(void* block);
    int16_t Hyphenate(void* block, const char* word);

private:
    EngineLanguage() = default;

    // What CB_ENGINE points to in a block the engine initialised.
    static constexpr uint32_t ENGINE_MAGIC = 0x484D3336; // "HM36"
    struct Handle {
        uint32_t magic;
        EngineLanguage* language;
    };

    // The word of the current call as characters (marker bytes removed, at
    // most HM_WORD_MAX), their engine text and where each starts in it, and
    // its core [lead, end): without leading and trailing characters that are
    // no word characters of the dictionary. Kept in the block's state so that
    // a call allocates nothing; a block serves one call at a time. An ASCII
    // word (most words) is read in place: its text is the caller's word and
    // its characters are its bytes (`chars` and `at` are not filled).
    struct Word {
        char32_t chars[HM_WORD_MAX];
        uint16_t at[HM_WORD_MAX + 1]; // byte offset of each character, and the end
        char buffer[HM_WORD_BYTES + 1];
        const char* text = buffer; // valid during the call
        bool ascii = false;
        size_t size = 0;
        size_t lead = 0;
        size_t end = 0;
        bool mayHoldAddress = false; // it has a '/', '@' or ':'

        [[nodiscard]] char32_t Char(size_t i) const
        {
            return ascii ? static_cast<unsigned char>(text[i]) : chars[i];
        }
        // Characters [from, to) as engine text.
        [[nodiscard]] std::string_view Text(size_t from, size_t to) const
        {
            if (ascii)
                return {text + from, to - from};
            return {text + at[from], static_cast<size_t>(at[to] - at[from])};
        }
    };
    // Reads the word into m_word; true when it is ASCII without the marker
    // byte (a byte a character, the text as given).
    bool read(const void* block, const char* word);
    // read's two ways through the word: ASCII without the marker byte (false
    // when the word is not), and any word.
    bool readAscii(const char* word, char marker);
    void readAny(const char* word, char marker);
    // Bit i set: character i belongs to a URL, an e-mail address or a path,
    // which Hunspell's tokenizer leaves unchecked.
    [[nodiscard]] uint64_t addresses() const;
    // Writes characters [0, from) and [to, size) to the lead and trail fields;
    // false (fields untouched) when either does not fit its field. With
    // `empty`, both fields become empty.
    bool putParts(void* block, size_t from, size_t to, bool empty) const;
    // Verify for the common word in one pass: ASCII without an address
    // character ('/', '@', ':') or an ASCII marker byte, with no active user
    // list to consult. Answers -1, with nothing written, for any other word.
    // `size`: the word's size in bytes when the wrapper gave it (0 when not),
    // which lets a word of letters alone be read eight bytes at a time.
    int16_t verifyPlain(void* block, const char* word, size_t size, SpellDictionary& dict);
    // verifyPlain for a word that is not letters alone.
    int16_t verifyRuns(void* block, const char* word, SpellDictionary& dict);
    // HM_OK, or HM_SUGGEST with `core` kept as the last wrong word.
    int16_t plainVerdict(void* block, bool right, std::string_view core);
    // Verify for every other word.
    int16_t verifyAny(void* block, const char* word, SpellDictionary* dict);
    [[nodiscard]] bool isWordChar(char32_t c) const
    {
        return m_spell ? m_spell->IsWordChar(c) : IsLetter(c);
    }
    // Collects the block's active user lists that hold words (table order,
    // up to the first null) into m_lists; false when there are none.
    bool gatherUserLists(const void* block);
    // -1 excluded by a negative user word, 1 accepted by a positive one, else
    // 0, over the lists gathered last.
    [[nodiscard]] int userVerdict(std::string_view word) const;
    // The dictionaries, loaded at their first use; null (and the block's
    // detail set) when they cannot be loaded.
    SpellDictionary* spell(void* block) { return m_spell ? m_spell.get() : openSpell(block); }
    SpellDictionary* openSpell(void* block);
    HyphenPatterns* hyphenation(void* block);

    uint8_t m_code = 0;
    std::string m_spellPath;
    std::string m_hyphPath; // empty when the language has no patterns
    std::shared_ptr<SpellDictionary> m_spell;
    std::shared_ptr<HyphenPatterns> m_hyph;
    std::string m_lastWrong; // the word of the last wrong verify
    Word m_word;
    std::string m_dictText; // a run in the dictionary's encoding
    // verifyPlain's byte classes, from the spelling dictionary's word
    // characters: a byte that ends a plain word, another plain byte, a word
    // character.
    enum : uint8_t { PLAIN_END, PLAIN_OTHER, PLAIN_WORD };
    std::array<uint8_t, 256> m_plainClass{};
    Hyphenation m_hyphenation; // the last hyphenation's result and buffers
    const UserList* m_lists[HM_USER_TABLE_SLOTS] = {};
    size_t m_listCount = 0;
};

} // namespace qk::hm
