// Hyphenation positions beside python3-pyphen, an independent reader of the
// same pattern files, on words of the Debian manual pages and a word list of
// the Hunspell dictionary, with the same minimum lengths on both sides.
#include "lingu/tests/LinguTestEnv.h"

#include "lingu/HMTools.h"

#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

namespace qk {
namespace {

// The pattern file a generated "xx_hyp.dat" names for a dialect, and the
// file's own minimum lengths.
std::string patternFile(const std::string& prefix, const std::string& dialect)
{
    std::ifstream in(test::DataDir() + "/" + prefix + "_hyp.dat");
    std::string code, d, path;
    std::string line;
    std::getline(in, line);
    while (in >> code) {
        if (code[0] == '#') {
            std::getline(in, line);
            continue;
        }
        in >> d >> path;
        if (d == dialect || d == "*")
            return path;
    }
    return {};
}

int fileMinimum(const std::string& patterns, const char* key)
{
    std::ifstream in(patterns);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind(key, 0) == 0)
            return std::stoi(l.substr(std::strlen(key)));
    }
    return 0;
}

struct Language {
    const char* prefix;
    const char* dialect;
    const char* man; // manual pages of the language, or "" for the word list alone
    const char* hunspell;
    uint16_t id;
};

class HyphenPeerTest : public ::testing::TestWithParam<Language> {};

TEST_P(HyphenPeerTest, PositionsEqualPyphen)
{
    const Language& l = GetParam();
    test::UseBuiltEngine();
    const std::string patterns = patternFile(l.prefix, l.dialect);
    if (patterns.empty() ||
        test::RunProgram({"/usr/bin/python3", "-c", "import pyphen"}).exitCode != 0)
        GTEST_SKIP() << "patterns or pyphen missing";
    // Words: letters only, from the manual pages or else from the dictionary.
    std::vector<std::string> words;
    const std::vector<std::string> source =
        *l.man ? std::vector<std::string>{"/usr/bin/python3",
                                          QK_TEST_SRC_DIR "/corpus.py",
                                          l.man,
                                          "30",
                                          "--unique",
                                          "--letters"}
               : std::vector<std::string>{
                     "/bin/sh", "-c",
                     "sed -n '2,30000p' \"$1\" | cut -d/ -f1 | grep -E '^[[:alpha:]]+$' | "
                     "awk 'NR % 15 == 0'",
                     "sh", std::string("/usr/share/hunspell/") + l.hunspell + ".dic"};
    for (const std::string& w : test::Lines(test::RunProgram(source).output)) {
        const size_t n = CharCount(w);
        if (n >= 5 && n <= 40 && w.find("\xE2") == std::string::npos)
            words.push_back(w);
    }
    ASSERT_GT(words.size(), 300u);

    // Both sides use the larger of our minimums (2, 2) and the file's own.
    const int left = std::max(2, fileMinimum(patterns, "LEFTHYPHENMIN "));
    const int right = std::max(2, fileMinimum(patterns, "RIGHTHYPHENMIN "));
    std::string input;
    for (const std::string& w : words)
        input += w + "\n";
    const std::vector<std::string> expected =
        test::Lines(test::RunProgram({"/usr/bin/python3", QK_TEST_SRC_DIR "/pyphen_words.py",
                                      patterns, std::to_string(left), std::to_string(right)},
                                     input)
                        .output);
    ASSERT_EQ(expected.size(), words.size());

    test::TempDir dics("lingudics");
    test::ProbeSpellCheck h(DirEntry(test::DataDir()), DirEntry(dics.Path()));
    ASSERT_TRUE(h.SetActualLanguage(l.id));
    std::vector<std::string> mismatches;
    for (size_t i = 0; i < words.size(); ++i) {
        h.GetHyphData().m_nLeadingMin = static_cast<uint16_t>(left);
        h.GetHyphData().m_nTrailingMin = static_cast<uint16_t>(right);
        h.HyphenateWord(String(words[i]), static_cast<uint16_t>(right));
        const std::string ours = h.GetExpHyphenatedWord();
        if (ours != expected[i])
            mismatches.push_back(ours + " / pyphen " + expected[i]);
    }
    std::string report;
    for (size_t k = 0; k < mismatches.size() && k < 30; ++k)
        report += "\n  " + mismatches[k];
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << words.size() << report;
}

void PrintTo(const Language& l, std::ostream* os)
{
    *os << l.hunspell;
}

// The German and French files are two-level (NEXTLEVEL: compound patterns
// first, then the syllables of each part), which Hyphen applies and pyphen
// reads as one merged level, so they have no second reader here; nor has the
// Italian file, which sets no minimum lengths and so gets Hyphen's defaults.
INSTANTIATE_TEST_SUITE_P(Patterns, HyphenPeerTest,
                         ::testing::Values(Language{"en", "128", "", "en_US", 1033},
                                           Language{"du", "*", "", "nl_NL", 1043},
                                           Language{"sp", "*", "es", "es_ES", 1034},
                                           Language{"sw", "*", "", "sv_SE", 1053}),
                         [](const auto& info) { return std::string(info.param.hunspell); });

} // namespace
} // namespace qk
