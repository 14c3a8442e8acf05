// AddOnAbi: the C interface of an add-on linguistic module, a shared library
// in the installation's add-on folder that exports these functions by name.
// Only Get_Version is required (and must answer ADDON_VERSION); a missing
// function counts as its neutral answer.
//
// Texts are UTF-8 and NUL-terminated. A list of texts handed back through a
// `char**` is the texts one after another, each with its NUL, ended by an
// empty text; it stays the module's until the next call of FreeAlloc.
#pragma once

#include <cstdint>

namespace qk {

inline constexpr int16_t ADDON_VERSION = 1;

// Available() bits.
inline constexpr uint8_t ADDON_SPELL = 1;
inline constexpr uint8_t ADDON_THESAURUS = 2;
inline constexpr uint8_t ADDON_HYPHENATION = 4;
inline constexpr uint8_t ADDON_OPTION_DIALOG = 8;

extern "C" {
using AddOnGetVersionFn = int16_t (*)();
using AddOnAvailableFn = uint8_t (*)();
using AddOnFreeAllocFn = void (*)();
using AddOnSetLanguageFn = void (*)(int16_t language);
using AddOnSpellQuickFn = int8_t (*)(const char* word);
using AddOnSpellWordFn = int8_t (*)(const char* word, char** suggestions);
using AddOnAddWordFn = int8_t (*)(void* dictionary, const char* word);
using AddOnLookUpFn = int8_t (*)(const char* word, char** meanings);
using AddOnSynonymeFn = int8_t (*)(int16_t meaning, char** synonyms);
using AddOnLastHyphFn = uint16_t (*)(const char* word, int16_t leadMin, int16_t trailRequired,
                                     char** alternative);
using AddOnAllHyphFn = void (*)(const char* word, int16_t leadMin, int16_t trailRequired,
                                char** hyphenated);
using AddOnOptionDlgFn = void (*)(void* parent);
}

// The entry points in slot order.
inline constexpr int ADDON_SLOT_COUNT = 12;
enum AddOnSlot : int {
    ADDON_GET_VERSION = 0,
    ADDON_AVAILABLE,
    ADDON_FREE_ALLOC,
    ADDON_SET_LANGUAGE,
    ADDON_SPELL_QUICK,
    ADDON_SPELL_WORD,
    ADDON_ADD_WORD,
    ADDON_LOOK_UP,
    ADDON_SYNONYME,
    ADDON_LAST_HYPH,
    ADDON_ALL_HYPH,
    ADDON_OPTION_DLG,
};
inline constexpr const char* ADDON_SLOT_NAMES[ADDON_SLOT_COUNT] = {
    "Get_Version", "Available", "FreeAlloc", "SetLanguage", "SpellQuick", "SpellWord",
    "AddWord",     "LookUp",    "Synonyme",  "LastHyph",    "AllHyph",    "OptionDlg"};

} // namespace qk
