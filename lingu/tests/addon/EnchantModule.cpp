// An add-on module that hands spelling to Enchant (and so to the spelling
// backends and dictionaries installed for it). Languages map to Enchant's
// tags; words added go to the Enchant session only, never to a file.
#include "lingu/AddOnAbi.h"

#include <enchant.h>

#include <cstring>
#include <string>

namespace {

// Created on the first useLanguage call and kept until the library unloads; if enchant_broker_init
// fails, each later useLanguage tries again.
EnchantBroker* g_broker = nullptr;
EnchantDict* g_dict = nullptr;
std::string g_tag;
// Holds the suggestion list SpellWord hands out; that pointer stays valid until FreeAlloc or the
// next SpellWord clears the string.
std::string g_texts;

// Codes not listed fall back to en_US, so 1033, which dict() passes, and any unknown code both get
// "en_US".
const char* tagOf(int16_t language)
{
    switch (language) {
    case 1031: return "de_DE";
    case 2055: return "de_CH";
    case 2057: return "en_GB";
    case 1036: return "fr_FR";
    default: return "en_US";
    }
}

void useLanguage(int16_t language)
{
    if (!g_broker)
        g_broker = enchant_broker_init();
    // Two codes with the same tag, such as two unlisted codes, count as the same language and keep
    // the session words.
    if (!g_broker || (g_dict && g_tag == tagOf(language)))
        return; // the same language keeps its dictionary and session words
    // The old dictionary is freed before the new request; if that request fails g_dict stays null,
    // so dict() asks again on the next call.
    if (g_dict)
        enchant_broker_free_dict(g_broker, g_dict);
    g_tag = tagOf(language);
    g_dict = enchant_broker_request_dict(g_broker, g_tag.c_str());
}

EnchantDict* dict()
{
    if (!g_dict)
        useLanguage(1033);
    return g_dict;
}

__attribute__((destructor)) void unloaded()
{
    if (g_broker) {
        if (g_dict)
            enchant_broker_free_dict(g_broker, g_dict);
        enchant_broker_free(g_broker);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t Get_Version()
{
    return qk::ADDON_VERSION;
}

__attribute__((visibility("default"))) uint8_t Available()
{
    return qk::ADDON_SPELL;
}

__attribute__((visibility("default"))) void FreeAlloc()
{
    g_texts.clear();
}

__attribute__((visibility("default"))) void SetLanguage(int16_t language)
{
    useLanguage(language);
}

__attribute__((visibility("default"))) int8_t SpellQuick(const char* word)
{
    EnchantDict* d = dict();
    // Enchant's check answers 0 for a known word, and -1 means the word is NUL-terminated; without
    // a dictionary every word counts as wrong.
    return d && enchant_dict_check(d, word, -1) == 0 ? 1 : 0;
}

__attribute__((visibility("default"))) int8_t SpellWord(const char* word, char** suggestions)
{
    EnchantDict* d = dict();
    if (!d)
        return 0;
    if (enchant_dict_check(d, word, -1) == 0)
        return 1;
    size_t n = 0;
    char** s = enchant_dict_suggest(d, word, -1, &n);
    g_texts.clear();
    // Suggestions "ab" and "cd" become "ab\0cd\0\0"; with none the list is only the closing empty
    // text.
    for (size_t i = 0; i < n; ++i) {
        g_texts += s[i];
        g_texts += '\0';
    }
    g_texts += '\0';
    if (s)
        enchant_dict_free_string_list(d, s);
    *suggestions = g_texts.data();
    return 0;
}

__attribute__((visibility("default"))) int8_t AddWord(void*, const char* word)
{
    EnchantDict* d = dict();
    if (!d)
        return 0;
    enchant_dict_add_to_session(d, word, -1);
    return 1;
}
}
