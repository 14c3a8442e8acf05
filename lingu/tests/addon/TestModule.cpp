// A test add-on module with every service. Built twice: ADDON_TEST_VERSION 1
// (usable) and 2 (refused). Each event is appended as a line to the file
// named by $QK_TEST_ADDON_LOG, so a test sees loads, releases and dialogs
// across unloads.
#include "lingu/AddOnAbi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_texts; // the last list handed out, until FreeAlloc
std::string g_alternative;
std::string g_hyphenated;

void log(const std::string& line)
{
    if (const char* path = std::getenv("QK_TEST_ADDON_LOG")) {
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

// Texts one after another with their NULs, ended by an empty text.
char* list(std::initializer_list<const char*> texts)
{
    g_texts.clear();
    for (const char* t : texts) {
        g_texts += t;
        g_texts += '\0';
    }
    g_texts += '\0';
    return g_texts.data();
}

__attribute__((constructor)) void loaded()
{
    log("load");
}

__attribute__((destructor)) void unloaded()
{
    log("unload");
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t Get_Version()
{
    return ADDON_TEST_VERSION;
}

__attribute__((visibility("default"))) uint8_t Available()
{
    return qk::ADDON_SPELL | qk::ADDON_THESAURUS | qk::ADDON_HYPHENATION | qk::ADDON_OPTION_DIALOG;
}

__attribute__((visibility("default"))) void FreeAlloc()
{
    g_texts.clear();
    log("free");
}

__attribute__((visibility("default"))) void SetLanguage(int16_t language)
{
    char line[32];
    std::snprintf(line, sizeof line, "language %d", language);
    log(line);
}

// Wrong: words containing "qkbad".
__attribute__((visibility("default"))) int8_t SpellQuick(const char* word)
{
    return std::strstr(word, "qkbad") ? 0 : 1;
}

__attribute__((visibility("default"))) int8_t SpellWord(const char* word, char** suggestions)
{
    if (!std::strstr(word, "qkbad"))
        return 1;
    *suggestions = list({"qkgood", "qkfine"});
    return 0;
}

__attribute__((visibility("default"))) int8_t AddWord(void*, const char* word)
{
    log(std::string("add ") + word);
    return 1;
}

__attribute__((visibility("default"))) int8_t LookUp(const char* word, char** meanings)
{
    if (std::strcmp(word, "happy") != 0)
        return 0;
    *meanings = list({"glad", "content"});
    return 1;
}

__attribute__((visibility("default"))) int8_t Synonyme(int16_t meaning, char** synonyms)
{
    if (meaning == 0)
        *synonyms = list({"joyful", "cheerful"});
    else if (meaning == 1)
        *synonyms = list({"satisfied"});
    else
        return 0;
    return 1;
}

// A hyphen after the third character; "Zucker" hyphenates as "Zuk-ker".
__attribute__((visibility("default"))) uint16_t LastHyph(const char* word, int16_t, int16_t,
                                                         char** alternative)
{
    if (std::strcmp(word, "Zucker") == 0) {
        g_alternative = "Zukker";
        *alternative = g_alternative.data();
        return 3;
    }
    return std::strlen(word) > 4 ? 3 : 0;
}

__attribute__((visibility("default"))) void AllHyph(const char* word, int16_t, int16_t,
                                                    char** hyphenated)
{
    const std::string w(word);
    const size_t at = w.size() > 3 ? 3 : 0;
    g_hyphenated = w.substr(0, at);
    g_hyphenated += '=';
    g_hyphenated += w.substr(at);
    *hyphenated = g_hyphenated.data();
}

__attribute__((visibility("default"))) void OptionDlg(void* parent)
{
    log(parent ? "dialog with parent" : "dialog");
}
}
