// lingu_host: a host program of liblingu. It spell-checks text, hyphenates
// words and keeps words in the user dictionary, the way an editor would.
//
//   lingu_host DATADIR DICDIR spell LANG        wrong words of stdin, with suggestions
//   lingu_host DATADIR DICDIR check LANG WORD   0 correct, 1 change-all, 2 wrong
//   lingu_host DATADIR DICDIR hyph LANG WORD..  each word with '=' at every break
//   lingu_host DATADIR DICDIR add LANG WORD     adds WORD to the active dictionary
//
// LANG is a language id (1031 German, 1033 US English, ...).
#include "lingu/SpellCheck.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s DATADIR DICDIR spell|check|hyph|add LANG [WORD...]\n",
                     argv[0]);
        return 2;
    }
    qk::SpellCheck sc{qk::DirEntry(argv[1]), qk::DirEntry(argv[2])};
    const std::string command = argv[3];
    if (!sc.SetActualLanguage(static_cast<uint16_t>(std::atoi(argv[4])))) {
        std::fprintf(stderr, "unknown language %s\n", argv[4]);
        return 2;
    }
    sc.ChgErrorLink(qk::Link([](void* language) {
        std::fprintf(stderr, "language %lu cannot be used\n",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(language)));
        return 0L;
    }));
    if (command == "spell") {
        for (std::string word; std::cin >> word;) {
            if (sc.SpellWord(qk::String(word), true) != qk::SPELL_WRONG)
                continue;
            std::cout << sc.GetCheckedWord() << ":";
            const char* sep = " ";
            for (const qk::String& s : sc.GetSuggestions()) {
                std::cout << sep << s;
                sep = ", ";
            }
            std::cout << "\n";
        }
        return sc.HasError() ? 1 : 0;
    }
    if (argc < 6)
        return 2;
    if (command == "check") {
        std::cout << sc.SpellWord(qk::String(argv[5]), true) << "\n";
    } else if (command == "hyph") {
        for (int i = 5; i < argc; ++i) {
            sc.HyphenateWord(qk::String(argv[i]), 2);
            std::cout << sc.GetExpHyphenatedWord() << "\n";
        }
    } else if (command == "add") {
        sc.InitializeDics();
        for (uint16_t i = 0; i < sc.GetDicCount(); ++i) {
            if (sc.GetDic(i)->IsActive() && !sc.GetDic(i)->IsNegative())
                return sc.AddWord(i, qk::String(argv[5])) ? 0 : 1;
        }
        return 1;
    } else {
        return 2;
    }
    return sc.HasError() ? 1 : 0;
}
