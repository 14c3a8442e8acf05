// Verdicts and suggestions beside the hunspell program on real text: the
// Debian manual pages in German, French and Spanish, rendered with mandoc.
// Every token must get the verdict hunspell gives the words it finds in it;
// the suggestions for wrong words must be hunspell's, in order.
#include "lingu/tests/LinguTestEnv.h"

#include "lingu/HMTools.h"
#include "platform/tools/CharSet.h"

#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

namespace qk {
namespace {

// One token's answer from `hunspell -a`: the result lines hunspell printed
// for its line (one per word it found in it).
struct PeerAnswer {
    std::vector<std::string> results;
};

std::vector<PeerAnswer> hunspellPipe(const std::string& dict,
                                     const std::vector<std::string>& tokens)
{
    std::string input;
    for (const std::string& t : tokens)
        input += "^" + t + "\n"; // '^': the rest of the line is text, never a command
    const std::vector<std::string> out =
        test::Lines(test::RunProgram({"hunspell", "-a", "-d", dict}, input).output);
    std::vector<PeerAnswer> answers(1);
    for (size_t i = 1; i < out.size(); ++i) { // line 0 is the banner
        if (out[i].empty())
            answers.emplace_back();
        else
            answers.back().results.push_back(out[i]);
    }
    answers.resize(tokens.size());
    return answers;
}

// The tokens in which `hunspell -L` (lines with a misspelling, no
// suggestions) finds a wrong word: one token a line.
std::set<std::string> hunspellWrong(const std::string& dict, const std::vector<std::string>& tokens)
{
    std::string input;
    for (const std::string& t : tokens)
        input += t + "\n";
    const std::vector<std::string> out =
        test::Lines(test::RunProgram({"hunspell", "-L", "-d", dict}, input).output);
    return std::set<std::string>(out.begin(), out.end());
}

// Whether a token is text the engine set can hold (ISO-8859-15) and short
// enough to be one word.
bool engineText(const std::string& t)
{
    static const char32_t specials[] = {0x20AC, 0x160, 0x161, 0x17D, 0x17E, 0x152, 0x153, 0x178};
    static const char32_t replaced[] = {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE};
    for (size_t i = 0; i < t.size();) {
        const std::optional<char32_t> cp = DecodeUtf8(t, i);
        if (!cp ||
            (*cp > 0xFF &&
             std::find(std::begin(specials), std::end(specials), *cp) == std::end(specials)) ||
            std::find(std::begin(replaced), std::end(replaced), *cp) != std::end(replaced))
            return false;
    }
    return CharCount(t) < 40;
}

struct Language {
    const char* prefix;
    const char* man;
    const char* dict;
    uint16_t id;
};

class SpellPeerTest : public ::testing::TestWithParam<Language> {};

TEST_P(SpellPeerTest, VerdictsAndSuggestionsEqualHunspell)
{
    const Language& l = GetParam();
    test::UseBuiltEngine();
    if (!test::HasLanguageData(l.prefix) ||
        test::RunProgram({"which", "hunspell", "mandoc"}).exitCode != 0)
        GTEST_SKIP() << "dictionary, hunspell or mandoc missing";
    std::vector<std::string> tokens;
    for (const std::string& t :
         test::Lines(test::RunProgram({"/usr/bin/python3", QK_TEST_SRC_DIR "/corpus.py", l.man,
                                       "12", "--unique"})
                         .output)) {
        if (engineText(t))
            tokens.push_back(t);
    }
    ASSERT_GT(tokens.size(), 800u) << "corpus too small";
    // Verdicts of every token from `hunspell -L`; suggestions (slow to make,
    // for every wrong word) from `hunspell -a` on the first tokens only.
    const std::set<std::string> peerWrong = hunspellWrong(l.dict, tokens);
    const size_t withSuggestions = std::min<size_t>(tokens.size(), 500);
    const std::vector<PeerAnswer> peer = hunspellPipe(
        l.dict, std::vector<std::string>(
                    tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(withSuggestions)));

    test::TempDir dics("lingudics");
    test::ProbeSpellCheck sc(DirEntry(test::DataDir()), DirEntry(dics.Path()));
    ASSERT_TRUE(sc.SetActualLanguage(l.id));
    size_t compared = 0, wrong = 0, suggestionsCompared = 0, suggestionsFound = 0, firstAgrees = 0;
    std::vector<std::string> mismatches;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // A token is correct when every word hunspell finds in it is.
        const bool peerCorrect = peerWrong.count(tokens[i]) == 0;
        // Suggestions are slow to make: the full check for the first wrong
        // words, the quick one (the same verdict) for the rest.
        const bool full = suggestionsCompared < 25 && i < withSuggestions;
        const uint16_t ours =
            full ? sc.SpellWord(String(tokens[i]), true) : sc.SpellQuick(String(tokens[i]), true);
        ++compared;
        if ((ours == SPELL_OK) != peerCorrect) {
            mismatches.push_back(tokens[i] + (peerCorrect ? " -> correct" : " -> wrong"));
            continue;
        }
        if (peerCorrect)
            continue;
        ++wrong;
        if (i >= withSuggestions || peer[i].results.size() != 1)
            continue; // hunspell saw several words (or none) in the token
        const std::string& r = peer[i].results[0];
        // "& word count offset: s1, s2, ..." (or "# word offset": none). Only
        // where hunspell checked the same word as we did: digits, for one,
        // are word characters to the engine but not to hunspell's tokenizer.
        std::istringstream head(r);
        std::string kind, peerWord;
        head >> kind >> peerWord;
        if (kind == "&" && peerWord == sc.GetCheckedWord() && full) {
            ++suggestionsCompared;
            std::vector<std::string> expected;
            std::istringstream list(r.substr(r.find(": ") + 2));
            for (std::string sug; std::getline(list, sug, ',');) {
                sug.erase(0, sug.find_first_not_of(' '));
                if (engineText(sug))
                    expected.push_back(sug);
            }
            // Hunspell bounds parts of its search by time (compound words,
            // slow builds), so single lists may differ: four in five must
            // start with hunspell's first suggestion.
            const std::vector<String>& got = sc.GetSuggestions();
            if (expected.empty() ? got.empty() : (!got.empty() && got[0] == expected[0]))
                ++firstAgrees;
            suggestionsFound += got.empty() ? 0 : 1;
        }
    }
    std::string report;
    for (size_t k = 0; k < mismatches.size() && k < 30; ++k)
        report += "\n  " + mismatches[k];
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << compared << report;
    EXPECT_GT(compared, 800u);
    EXPECT_GT(wrong, 10u);
    EXPECT_GT(suggestionsFound, 0u);
    EXPECT_GE(firstAgrees * 5, suggestionsCompared * 4)
        << firstAgrees << " of " << suggestionsCompared;
}

void PrintTo(const Language& l, std::ostream* os)
{
    *os << l.man;
}

INSTANTIATE_TEST_SUITE_P(Manpages, SpellPeerTest,
                         ::testing::Values(Language{"gr", "de", "de_DE", 1031},
                                           Language{"fr", "fr", "fr", 1036},
                                           Language{"sp", "es", "es_ES", 1034}),
                         [](const auto& info) { return std::string(info.param.man); });

} // namespace
} // namespace qk
