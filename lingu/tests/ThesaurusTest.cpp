// Thesaurus: look-ups through the engine over Debian's MyThes data, checked
// against the thesaurus data file read here as plain text; both parser kinds;
// the wrapper's own rules (stripping, '*', labels, long texts, bad indices).
#include "lingu/Thesaurus.h"
#include "lingu/tests/LinguTestEnv.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qk {
namespace {

constexpr const char* EN_DATA = "/usr/share/mythes/th_en_US_v2.dat";
constexpr const char* DE_DATA = "/usr/share/mythes/th_de_DE_v2.dat";

// One meaning of a thesaurus block: "(pos)|syn1|syn2..." gives the meaning
// text "(pos) syn1" and the synonyms syn1, syn2, ...
struct Block {
    std::vector<std::string> meanings;
    std::vector<std::vector<std::string>> synonyms;
};

// The block of `word` in a MyThes data file, read line by line; empty when
// the word has no block or more than one.
Block ReadBlock(const std::string& path, const std::string& word)
{
    std::ifstream in(path);
    Block found;
    int blocks = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos || line.substr(0, bar) != word)
            continue;
        ++blocks;
        const int count = std::stoi(line.substr(bar + 1));
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            std::vector<std::string> fields;
            std::istringstream f(line);
            for (std::string field; std::getline(f, field, '|');)
                fields.push_back(field);
            found.meanings.push_back(fields[0] + " " + fields.at(1));
            found.synonyms.emplace_back(fields.begin() + 1, fields.end());
        }
    }
    return blocks == 1 ? found : Block{};
}

class ThesaurusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseBuiltEngine();
        if (!test::HasLanguageData("en") || !test::HasLanguageData("gr") ||
            !DirEntry(test::DataDir() + "/en_the.dat").Exists(FSYS_KIND_FILE) ||
            !DirEntry(test::DataDir() + "/gr_the.dat").Exists(FSYS_KIND_FILE))
            GTEST_SKIP() << "English and German dictionaries and thesauri not installed";
    }
    std::unique_ptr<test::ProbeSpellCheck> Base(uint16_t language,
                                                const std::string& data = test::DataDir())
    {
        auto base =
            std::make_unique<test::ProbeSpellCheck>(DirEntry(data), DirEntry(m_dics.Path()));
        base->SetActualLanguage(language);
        return base;
    }
    // Every meaning of the look-up, and the synonyms of each, equal the block.
    void ExpectBlock(Thesaurus& thes, const Block& block)
    {
        ASSERT_FALSE(block.meanings.empty());
        std::vector<std::string> meanings(thes.GetMeanings().begin(), thes.GetMeanings().end());
        EXPECT_EQ(meanings, block.meanings);
        for (uint16_t m = 0; m < block.meanings.size(); ++m) {
            thes.SetMeaning(m);
            std::vector<std::string> syns(thes.GetSynonyms().begin(), thes.GetSynonyms().end());
            EXPECT_EQ(syns, block.synonyms[m]) << "meaning " << m;
        }
    }
    test::TempDir m_dics{"thesdics"};
};

TEST_F(ThesaurusTest, EnglishLookUpEqualsTheDataFileBlock)
{
    ASSERT_TRUE(Thesaurus::IsSecondKind(1033));
    auto base = Base(1033);
    Thesaurus thes(base.get());
    ASSERT_FALSE(thes.HasError()) << thes.GetErrorDetail();
    ASSERT_TRUE(thes.LookUp("happy"));
    EXPECT_EQ(thes.GetEntries(), std::vector<String>{"happy"});
    const Block block = ReadBlock(EN_DATA, "happy");
    // The first meaning's synonyms come with the look-up.
    std::vector<std::string> first(thes.GetSynonyms().begin(), thes.GetSynonyms().end());
    EXPECT_EQ(first, block.synonyms.at(0));
    ExpectBlock(thes, block);
}

TEST_F(ThesaurusTest, GermanGoesThroughTheFirstParserKind)
{
    ASSERT_FALSE(Thesaurus::IsSecondKind(1031));
    auto base = Base(1031);
    Thesaurus thes(base.get());
    ASSERT_FALSE(thes.HasError()) << thes.GetErrorDetail();
    // The German thesaurus keeps its words in lower case: "Zeitung" is found
    // as its lower case (and its stem "Zeit" as "zeit" after it).
    ASSERT_TRUE(thes.LookUp("Zeitung"));
    ASSERT_FALSE(thes.GetEntries().empty());
    EXPECT_EQ(thes.GetEntries().front(), "zeitung");
    ExpectBlock(thes, ReadBlock(DE_DATA, "zeitung"));
}

TEST_F(ThesaurusTest, EntriesComeFromStemsAndEachEntryHasItsMeanings)
{
    auto base = Base(1033);
    Thesaurus thes(base.get());
    ASSERT_TRUE(thes.LookUp("happier"));
    const auto& entries = thes.GetEntries();
    ASSERT_NE(std::find(entries.begin(), entries.end(), "happy"), entries.end());
    const uint16_t happy =
        static_cast<uint16_t>(std::find(entries.begin(), entries.end(), "happy") - entries.begin());
    thes.SetEntry(happy);
    EXPECT_FALSE(thes.HasError());
    EXPECT_FALSE(thes.GetMeanings().empty());
    // An index past the entries is an error, not a read past them.
    thes.SetEntry(static_cast<uint16_t>(entries.size() + 3));
    EXPECT_TRUE(thes.HasError());
    thes.EndLookUp();
    EXPECT_TRUE(thes.GetEntries().empty());
}

TEST_F(ThesaurusTest, StripsMarkupAndCutsAtTheStar)
{
    auto base = Base(1033);
    Thesaurus thes(base.get());
    ASSERT_TRUE(thes.LookUp("[happy]"));
    EXPECT_EQ(thes.GetLookUpWord(), "happy");
    EXPECT_EQ(thes.GetLeadPart(), "[");
    EXPECT_EQ(thes.GetTrailPart(), "]");
    ASSERT_TRUE(thes.LookUp("happy*ness"));
    EXPECT_EQ(thes.GetLookUpWord(), "happy");
    // A word the thesaurus lacks: false, empty lists, no error.
    EXPECT_FALSE(thes.LookUp("qqxqzzq"));
    EXPECT_FALSE(thes.HasError());
    EXPECT_EQ(thes.GetNotFoundDetail(), -304);
    EXPECT_TRUE(thes.GetEntries().empty());
    EXPECT_TRUE(thes.GetMeanings().empty());
}

TEST_F(ThesaurusTest, LabelsAndLongTextsFromAFixture)
{
    // The fixture: "wort" with a starred label, a bracketed one, and a
    // synonym of 250 letters (longer than the engine's 199-character texts).
    auto base = Base(1031, QK_TINY_DATA_DIR);
    Thesaurus thes(base.get());
    ASSERT_FALSE(thes.HasError()) << thes.GetErrorDetail();
    ASSERT_TRUE(thes.LookUp("Wort"));
    EXPECT_EQ(thes.GetSynonyms(),
              (std::vector<String>{"Begriff", "Vokabel*fam", "Ausdruck (gehoben)"}));
    thes.SetMeaning(1);
    ASSERT_EQ(thes.GetSynonyms().size(), 2u);
    EXPECT_EQ(thes.GetSynonyms()[0], String(199, 'a'));
    EXPECT_EQ(thes.GetMeanings()[1].size(), 199u);
}

TEST_F(ThesaurusTest, LanguagesWithoutAThesaurusReportOnce)
{
    auto base = Base(1033);
    std::vector<uintptr_t> reported;
    Thesaurus thes(base.get());
    thes.ChgErrorLink(Link([&](void* lang) {
        reported.push_back(reinterpret_cast<uintptr_t>(lang));
        return 0L;
    }));
    thes.SetLanguage(1043); // Dutch: Debian has no thesaurus for it
    EXPECT_TRUE(thes.HasError());
    EXPECT_FALSE(thes.LookUp("blij"));
    thes.SetLanguage(1043);
    EXPECT_EQ(reported, std::vector<uintptr_t>{1043});
    thes.ResetError();
    thes.SetLanguage(1033);
    EXPECT_FALSE(thes.HasError());
    EXPECT_TRUE(thes.LookUp("happy"));
}

TEST_F(ThesaurusTest, ADataDirectoryTooLongForTheEngineFailsCleanly)
{
    test::TempDir deep("thesdeep");
    std::string dir = deep.Path();
    while (dir.size() < 140)
        dir += "/longer-folder-name";
    auto base = Base(1033, dir);
    Thesaurus thes(base.get());
    EXPECT_TRUE(thes.HasError());
    EXPECT_EQ(thes.GetErrorDetail(), Thesaurus::DETAIL_NO_LANGUAGE);
    EXPECT_FALSE(thes.LookUp("happy"));
}

TEST(ThesaurusNoBase, AnswersNeutrally)
{
    Thesaurus thes(nullptr);
    EXPECT_TRUE(thes.HasError());
    EXPECT_FALSE(thes.LookUp("happy"));
    EXPECT_FALSE(thes.ChgErrorLink(Link([](void*) { return 0L; })).IsSet());
}

} // namespace
} // namespace qk
