// Tables of words per language checked and hyphenated through the wrapper
// beside Hunspell and Hyphen called directly here: every word as Hunspell's
// tokenizer sees it (typographic apostrophes, decomposed accents, scripts
// outside ISO-8859-15, numbers, dates and versions, trailing symbols) and
// hyphenation whose minimum lengths count letters only.
#include "lingu/tests/LinguTestEnv.h"

#include "lingu/HMTools.h"
#include "platform/tools/CharSet.h"

#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <hyphen.h>
#include <unicode/uchar.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <sys/stat.h>

namespace qk {
namespace {

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One token and the words Hunspell's tokenizer finds in it (NFC); the token is
// correct when Hunspell accepts every one of them (German numbers leave only
// their dots, English ones their digits).
struct SpellRow {
    const char* token;
    std::vector<const char*> words;
};

struct Language {
    const char* name; // Hunspell dictionary and Hyphen pattern file suffix
    const char* patterns;
    uint16_t id;
    std::vector<SpellRow> spelling;
    std::vector<const char*> hyphenation;
};

const char* const DECOMPOSED_CAFE = "cafe\xCC\x81";

std::vector<Language> languages()
{
    return {
        {"en_US",
         "hyph_en_US.dic",
         1033,
         {{"don’t", {"don’t"}},
          {"it’s", {"it’s"}},
          {"dogs’", {"dogs’"}},
          {"λόγος", {"λόγος"}},
          {"слово", {"слово"}},
          {DECOMPOSED_CAFE, {"café"}},
          {"house,", {"house"}},
          {"(recieve)", {"recieve"}},
          {"well-known", {"well", "known"}},
          {"2.6.8", {"2", "6", "8"}},
          {"1.21.22", {"1", "21", "22"}},
          {"3rd", {"3rd"}},
          {"Zqxwv€", {"Zqxwv"}}},
         {"hyphenation", "end.", "\"quoted\"", "dictionaries,", "(typesetting)", "don’t", "abc123",
          "information.", "Hyphenation", "HYPHENATION", "table", "counterrevolutionary",
          "internationalization", "Antidisestablishmentarianism"}},
        {"de_DE",
         "hyph_de_DE.dic",
         1031,
         {{"2.6.8", {".", "."}},
          {"1.21.22", {".", "."}},
          {"07.04.2025", {".", "."}},
          {"\"1.1.1970,\"", {".", "."}},
          {"2002-2020", {"-"}},
          {"usw.", {"usw."}},
          {"Zqxwv€", {"Zqxwv"}},
          {"geht’s", {"geht", "s"}},
          {"Ma\xCC\x88"
           "dchen",
           {"Mädchen"}},
          {"Straße", {"Straße"}},
          {"Hasu", {"Hasu"}},
          {"abc123", {"abc"}},
          {"λόγος", {"λόγος"}},
          {"„Haus“", {"Haus"}}},
         {"Silbentrennung", "end.", "usw.", "\"quoted\"", "abc123", "Donaudampfschiff",
          "Straßenbahn,", "Mädchen", "(Gartenzwerg)", "Rechtschreibung.", "Übergrößenträger",
          "ÖLTANKER", "Gärtnerin", "Donaudampfschifffahrtsgesellschaft", "Äpfel"}},
        {"fr",
         "hyph_fr.dic",
         1036,
         {{"d’origine", {"d’origine"}},
          {"l’homme", {"l’homme"}},
          {"aujourd’hui", {"aujourd’hui"}},
          {"d'origine", {"d'origine"}},
          {DECOMPOSED_CAFE, {"café"}},
          {"maison.", {"maison."}},
          {"«bibliothèque»", {"bibliothèque"}},
          {"λόγος", {"λόγος"}},
          {"2.6.8", {"2.6.8"}},
          {"mazion", {"mazion"}}},
         {"l’homme", "d’origine", "aujourd’hui", "développement.", "«bibliothèque»",
          "(informatique)", "end.", "Élément", "ÉLECTRICITÉ", "cœur", "anticonstitutionnellement",
          "hétérogénéité"}},
    };
}

class WordTablePeerTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        test::UseBuiltEngine();
        const Language& l = GetParam();
        const std::string base = std::string("/usr/share/hunspell/") + l.name;
        if (!isFile(base + ".aff") || !isFile(std::string("/usr/share/hyphen/") + l.patterns))
            GTEST_SKIP() << "dictionary or patterns missing";
        m_hunspell = std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
        m_sc = std::make_unique<test::ProbeSpellCheck>(DirEntry(test::DataDir()),
                                                       DirEntry(m_dics.Path()));
        ASSERT_TRUE(m_sc->SetActualLanguage(l.id));
    }

    test::TempDir m_dics{"lingudics"};
    std::unique_ptr<Hunspell> m_hunspell;
    std::unique_ptr<test::ProbeSpellCheck> m_sc;
};

TEST_P(WordTablePeerTest, VerdictsEqualHunspell)
{
    for (const SpellRow& row : GetParam().spelling) {
        bool expected = true;
        for (const char* w : row.words)
            expected = expected && m_hunspell->spell(std::string(w));
        EXPECT_EQ(m_sc->SpellWord(String(row.token), true) == SPELL_OK, expected) << row.token;
    }
}

// The word with '=' after each break Hyphen finds in its letters (leading
// and trailing non-letters left out, minimums 2 and 2), in the pattern
// file's encoding.
std::string hyphenDirect(HyphenDict* dict, const std::string& word)
{
    std::vector<char32_t> cps;
    for (size_t i = 0; i < word.size();)
        cps.push_back(DecodeUtf8(word, i).value_or(REPLACEMENT_CHAR));
    size_t a = 0, b = cps.size();
    while (a < b && !u_isalpha(static_cast<UChar32>(cps[a])))
        ++a;
    while (b > a && !u_isalpha(static_cast<UChar32>(cps[b - 1])))
        --b;
    std::string text;
    for (size_t i = a; i < b; ++i) {
        const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(cps[i])));
        if (dict->utf8)
            AppendUtf8(text, lower);
        else if (lower <= 0xFF)
            text += static_cast<char>(lower);
        else
            return word; // the file cannot hold it: no breaks
    }
    std::vector<char> hyphens(text.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate3(dict, text.c_str(), static_cast<int>(text.size()), hyphens.data(),
                          nullptr, &rep, &pos, &cut, 2, 2, 1, 1);
    if (rep) {
        for (size_t i = 0; i < text.size(); ++i)
            std::free(rep[i]);
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
    std::string out;
    for (size_t i = 0; i < cps.size(); ++i) {
        AppendUtf8(out, cps[i]);
        if (i >= a && i + 1 < b && (hyphens[i - a] & 1))
            out += '=';
    }
    return out;
}

TEST_P(WordTablePeerTest, HyphenationEqualsHyphen)
{
    const Language& l = GetParam();
    HyphenDict* dict = hnj_hyphen_load((std::string("/usr/share/hyphen/") + l.patterns).c_str());
    ASSERT_NE(dict, nullptr);
    for (const char* word : l.hyphenation) {
        m_sc->GetHyphData().m_nLeadingMin = 2;
        m_sc->GetHyphData().m_nTrailingMin = 2;
        m_sc->HyphenateWord(String(word), 2);
        EXPECT_EQ(std::string(m_sc->GetExpHyphenatedWord()), hyphenDirect(dict, word)) << word;
    }
    hnj_hyphen_free(dict);
}

// Lines holding a URL, an e-mail address or a path among other words: only
// the address is left unchecked, the way hunspell's tokenizer leaves it, and
// the words around it are checked.
const char* const ADDRESS_LINES[] = {
    "see /usr/share/doc and teh rest",
    "see /usr/share/doc and the rest",
    "http://example.org/x, then teh word",
    "http://example.org/x, then the word",
    "http://example.org/teh",
    "file:///etc/teh",
    "mail foo@bar.com teh",
    "mail teh@bar.com",
    "(/usr/bin/ls) teh",
    "~/foo/teh",
    "C:\\foo\\teh now",
    "./configure teh",
    "teh/usr/bin",
    "<http://x.org/a> teh",
    "/usr/share/man/index.(bt|db)",
    "/usr/share/man/index.(teh)",
    "x@y teh",
};

TEST_P(WordTablePeerTest, AddressesAreSkippedAsHunspellSkipsThem)
{
    if (test::RunProgram({"which", "hunspell"}).exitCode != 0)
        GTEST_SKIP() << "hunspell missing";
    std::string input;
    for (const char* line : ADDRESS_LINES)
        input += std::string(line) + "\n";
    // `hunspell -L` prints the lines in which it finds a wrong word.
    const std::vector<std::string> out =
        test::Lines(test::RunProgram({"hunspell", "-L", "-d", GetParam().name}, input).output);
    const std::set<std::string> wrong(out.begin(), out.end());
    for (const char* line : ADDRESS_LINES)
        EXPECT_EQ(m_sc->SpellWord(String(line), true) == SPELL_OK, wrong.count(line) == 0) << line;
}

void PrintTo(const Language& l, std::ostream* os)
{
    *os << l.name;
}

INSTANTIATE_TEST_SUITE_P(Words, WordTablePeerTest, ::testing::ValuesIn(languages()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qk
