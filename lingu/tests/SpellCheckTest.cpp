// Spell checking: results, the ignore-all and change-all lists, options,
// suggestions and the cache, on the German and English Debian dictionaries.
#include "lingu/tests/LinguTestEnv.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qk {
namespace {

using test::ProbeSpellCheck;

class SpellCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Programs the tests start get the built library folder on their search path.
        test::UseBuiltEngine();
        // The tests switch between German (1031) and English (1033), so both data files must be
        // present.
        if (!test::HasLanguageData("gr") || !test::HasLanguageData("en"))
            GTEST_SKIP() << "German and English dictionaries not installed";
        // Each test gets a fresh temporary folder for user dictionaries, so words added in one
        // test cannot reach another.
        m_sc =
            std::make_unique<ProbeSpellCheck>(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
        // Every test starts in German.
        m_sc->SetActualLanguage(1031);
    }
    test::TempDir m_dics{"lingudics"};
    std::unique_ptr<ProbeSpellCheck> m_sc;
};

TEST_F(SpellCheckTest, VerdictsAndSplitParts)
{
    ProbeSpellCheck& sc = *m_sc;
    struct Case {
        const char* word;
        uint16_t result;
        const char* checked;
        const char* lead;
        const char* trail;
    } cases[] = {
        {"Haus", SPELL_OK, "Haus", "", ""},
        {"Mädchen", SPELL_OK, "Mädchen", "", ""},
        {"Straße", SPELL_OK, "Straße", "", ""},
        {"Hsua", SPELL_WRONG, "Hsua", "", ""},
        {"„Hsua“,", SPELL_WRONG, "Hsua", "„", "“,"},
        {"[(Hsua)]", SPELL_WRONG, "Hsua", "[(", ")]"},
        {"—", SPELL_OK, "", "—", ""}, // nothing to check
    };
    for (const Case& c : cases) {
        // The cache is flushed so each verdict comes from the engine and not from an earlier case.
        sc.Impl().FlushCache();
        EXPECT_EQ(sc.SpellWord(String(c.word), true), c.result) << c.word;
        if (c.result == SPELL_WRONG) {
            // The checked word is the token without its leading and trailing punctuation:
            // "„Hsua“," gives "Hsua", with "„" as the lead and "“," as the trail.
            EXPECT_EQ(sc.GetCheckedWord(), c.checked) << c.word;
            EXPECT_EQ(sc.GetLeadingPart(), c.lead) << c.word;
            EXPECT_EQ(sc.GetTrailingPart(), c.trail) << c.word;
            EXPECT_EQ(sc.GetDetail(), 2) << c.word;
        }
    }
}

TEST_F(SpellCheckTest, SuggestionsMatchHunspell)
{
    // `hunspell -a -d de_DE` on "Hsua" offers these, in this order.
    ASSERT_EQ(m_sc->SpellWord(String("Hsua"), true), SPELL_WRONG);
    const std::vector<String>& s = m_sc->GetSuggestions();
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s[0], "Haus");
    // A quick check leaves the suggestions as they were.
    EXPECT_EQ(m_sc->SpellQuick(String("Hsuaa"), true), SPELL_WRONG);
    // A quick check of another wrong word returns only a verdict and leaves the list from the full
    // check unchanged.
    EXPECT_EQ(m_sc->GetSuggestions(), s);
}

TEST_F(SpellCheckTest, ListsCompareTheCheckedWord)
{
    ProbeSpellCheck& sc = *m_sc;
    sc.GetIgnoreList().push_back(String("Hsua"));
    sc.GetChangeList().Add(String("Gartne"), String("Garten"), 7);
    sc.GetChangeList().Add(String("Tsich"), String("Tisch"), 9);
    // The ignore list is matched against the stripped word, so "[Hsua]" is accepted through its
    // entry "Hsua".
    EXPECT_EQ(sc.SpellWord(String("[Hsua]"), true), SPELL_OK);
    EXPECT_EQ(sc.SpellWord(String("Tsich,"), true), SPELL_CHANGE_ALL);
    // The found index is the entry's position in the change list: "Tsich" was added second, so its
    // index is 1.
    EXPECT_EQ(sc.GetChangeList().GetFoundIndex(), 1);
    EXPECT_EQ(sc.GetChangeList().GetReplacement(1), "Tisch");
    EXPECT_EQ(sc.SpellWord(String("hsua"), true), SPELL_WRONG); // exact comparison
}

TEST_F(SpellCheckTest, Options)
{
    ProbeSpellCheck& sc = *m_sc;
    EXPECT_EQ(sc.SpellWord(String("Qx4z9"), true), SPELL_WRONG);
    EXPECT_EQ(sc.SpellWord(String("QXZT"), true), SPELL_WRONG);
    sc.SetOptions(SPELL_ACCEPT_ALNUM);
    EXPECT_EQ(sc.SpellWord(String("Qx4z9"), true), SPELL_OK);
    // SPELL_ACCEPT_ALNUM accepts only tokens that mix digits and letters; a token of letters alone
    // still goes to the engine.
    EXPECT_EQ(sc.SpellWord(String("Qxzt"), true), SPELL_WRONG); // letters only: the engine decides
    sc.SetOptions(SPELL_ACCEPT_UPPER);
    EXPECT_EQ(sc.SpellWord(String("QXZT"), true), SPELL_OK);
    // SPELL_ACCEPT_UPPER accepts only words written wholly in capitals; "QXzT" mixes cases and is
    // rejected.
    EXPECT_EQ(sc.SpellWord(String("QXzT"), true), SPELL_WRONG);
}

TEST_F(SpellCheckTest, CacheAnswersTheSameLanguageOnly)
{
    ProbeSpellCheck& sc = *m_sc;
    const SpellCache& cache = sc.Impl().GetCache();
    EXPECT_EQ(sc.SpellWord(String("Garten"), true), SPELL_OK);
    // The correct word is stored once; the second check is answered from the cache and adds
    // nothing.
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(sc.SpellWord(String("Garten"), true), SPELL_OK);
    EXPECT_EQ(cache.GetCount(), 1);
    ASSERT_TRUE(sc.SetActualLanguage(1033));
    // Cache entries carry their language, so the German entry for "Garten" does not answer an
    // English check.
    EXPECT_EQ(sc.SpellWord(String("Garten"), true), SPELL_WRONG); // not answered from German
    EXPECT_EQ(sc.SpellWord(String("garden"), true), SPELL_OK);
    EXPECT_EQ(cache.GetCount(), 2);
    sc.SetSpellCache(false);
    EXPECT_EQ(sc.SpellWord(String("house"), true), SPELL_OK);
    // With the cache switched off, correct words are not stored, so the count stays at 2.
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_FALSE(sc.IsSpellCache());
}

TEST_F(SpellCheckTest, NoLanguageAnswersCorrect)
{
    ASSERT_TRUE(m_sc->SetActualLanguage(255));
    EXPECT_EQ(m_sc->SpellWord(String("Hsua"), true), SPELL_OK);
    EXPECT_EQ(m_sc->SpellQuick(String("Hsua"), true), SPELL_OK);
    EXPECT_EQ(m_sc->GetCheckedLanguage(), 255);
}

TEST_F(SpellCheckTest, WithoutStripTheLeadAndTrailStay)
{
    ProbeSpellCheck& sc = *m_sc;
    ASSERT_EQ(sc.SpellWord(String("[Hsua]"), true), SPELL_WRONG);
    // Without stripping, the lead and trail from the previous check are kept, so "[" and "]"
    // remain.
    EXPECT_EQ(sc.SpellWord(String("Tsich"), false), SPELL_WRONG);
    EXPECT_EQ(sc.GetLeadingPart(), "[");
    EXPECT_EQ(sc.GetTrailingPart(), "]");
    EXPECT_EQ(sc.StandardSpell(String("Haus"), false), SPELL_OK);
}

TEST(SpellCheckExt, AddUserExtension)
{
    String name("mein");
    // With 0, the name gets the ".dic" extension.
    SpellCheck::AddUserExtension(name, 0);
    EXPECT_EQ(name, "mein.dic");
}

} // namespace
} // namespace qk
