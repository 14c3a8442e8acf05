// Hyphenation: minimum lengths, masks to positions, user words with and
// without hyphen marks, alternative spellings, push and pop.
#include "lingu/tests/LinguTestEnv.h"

#include "lingu/HMTools.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

using test::ProbeSpellCheck;

// The fixture data: a tiny dictionary and patterns with one non-standard
// break (f1f/ff=f: "Schiffahrt" breaks as "Schiff-fahrt").
class HyphenatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseBuiltEngine();
        m_h =
            std::make_unique<ProbeSpellCheck>(DirEntry(QK_TINY_DATA_DIR), DirEntry(m_dics.Path()));
        ASSERT_TRUE(m_h->SetActualLanguage(1031));
    }
    test::TempDir m_dics{"lingudics"};
    std::unique_ptr<ProbeSpellCheck> m_h;
};

TEST_F(HyphenatorTest, LastPositionAndSoftHyphens)
{
    Hyphenator& h = *m_h;
    ASSERT_EQ(h.HyphenateWord(String("Gartentür"), 2), 1);
    EXPECT_EQ(h.GetHyphData().m_nHyphenPos, 5); // "Garten-tür"
    EXPECT_EQ(h.GetExpHyphenatedWord(), "Gar=ten=tür");
    // A larger trailing requirement leaves only the first break.
    ASSERT_EQ(h.HyphenateWord(String("Gartentür"), 4), 1);
    EXPECT_EQ(h.GetHyphData().m_nHyphenPos, 2);
    // Punctuation split off by the engine shifts the positions.
    ASSERT_EQ(h.HyphenateWord(String("(Gartentür)"), 2), 1);
    EXPECT_EQ(h.GetExpHyphenatedWord(), "(Gar=ten=tür)");
}

TEST_F(HyphenatorTest, MinimumLengthsComeFirst)
{
    Hyphenator& h = *m_h;
    // 4 - 2 - 3 < 0: no engine call, nothing set.
    h.GetHyphData().m_nHyphenPos = 77;
    EXPECT_EQ(h.HyphenateWord(String("Gart"), 3), 0);
    EXPECT_EQ(h.GetHyphData().m_nHyphenPos, 77);
    // 5 letters go to the engine; the break after "Gar" leaves 2, not 3.
    EXPECT_EQ(h.HyphenateWord(String("Garte"), 3), 1);
    EXPECT_EQ(h.GetHyphData().m_nHyphenPos, HYPH_NONE);
    // Nothing found, and the caller asked for 2 in that case (once).
    h.GetHyphData().m_nFlags |= HYPH_REPORT_NONE_AS_2;
    EXPECT_EQ(h.HyphenateWord(String("Hauses"), 2), 2);
    EXPECT_FALSE(h.GetHyphData().m_nFlags & HYPH_REPORT_NONE_AS_2);
    // Words past 63 characters are hyphenated on their first 63.
    h.HyphenateWord(String(100, 'a'), 2);
    EXPECT_EQ(h.GetHyphData().m_aWord.size(), 63u);
}

TEST_F(HyphenatorTest, AlternativeSpellingAtTheBreak)
{
    Hyphenator& h = *m_h;
    ASSERT_EQ(h.HyphenateWord(String("Schiffahrt"), 2), 1);
    EXPECT_TRUE(h.GetHyphData().m_nFlags & HYPH_HAS_ALTERNATIVE);
    EXPECT_EQ(h.GetAlternativeWord(), "Schifffahrt");
    EXPECT_EQ(h.GetHyphData().m_nAlternativePos, 5); // "Schiff-fahrt"
    EXPECT_EQ(h.GetExpAlternativeWord(), "Schiff=fahrt");
    EXPECT_TRUE(h.IsAlternativeSpellingAtIndex());
    ASSERT_EQ(h.HyphenateWord(String("Gartentür"), 2), 1);
    EXPECT_FALSE(h.IsAlternativeSpellingAtIndex());
}

TEST_F(HyphenatorTest, UserWordsGiveTheirMarksOrFallBackToThePatterns)
{
    ProbeSpellCheck& h = *m_h;
    h.InitializeDics();
    ASSERT_TRUE(h.AddWord(0, String("Zaun=kö=nig")));
    ASSERT_TRUE(h.AddWord(0, String("Gartentür"))); // no marks
    ASSERT_EQ(h.HyphenateWord(String("Zaunkönig"), 2), 1);
    EXPECT_EQ(h.GetExpHyphenatedWord(), "Zaun=kö=nig");
    // The empty answer for the unmarked word brings the second pass.
    ASSERT_EQ(h.HyphenateWord(String("Gartentür"), 2), 1);
    EXPECT_EQ(h.GetExpHyphenatedWord(), "Gar=ten=tür");
    EXPECT_NE(h.Impl().GetTable()[0], nullptr); // shown to the engine again
}

TEST_F(HyphenatorTest, PushAndPop)
{
    Hyphenator& h = *m_h;
    h.PopHyphData(); // depth 0: nothing
    ASSERT_EQ(h.HyphenateWord(String("Gartentür"), 2), 1);
    h.PushHyphData();
    EXPECT_TRUE(h.GetHyphData().m_aWord.empty());
    ASSERT_EQ(h.HyphenateWord(String("Schiffahrt"), 2), 1);
    h.PushHyphData(); // depth 1: nothing
    EXPECT_EQ(h.GetHyphData().m_aWord, "Schiffahrt");
    h.PopHyphData();
    EXPECT_EQ(h.GetHyphData().m_aWord, "Gartentür");
    EXPECT_EQ(h.GetExpHyphenatedWord(), "Gar=ten=tür"); // the engine was asked again
}

TEST_F(HyphenatorTest, NoLanguage)
{
    Hyphenator& h = *m_h;
    ASSERT_TRUE(h.SetActualLanguage(255));
    // No language was loaded yet: there is no block to work with.
    EXPECT_EQ(h.HyphenateWord(String("Gartentür"), 2), 0);
    EXPECT_TRUE(h.IsHyphAvailable(255));
    EXPECT_TRUE(h.IsHyphAvailable(1031));
    EXPECT_FALSE(h.IsHyphAvailable(1036));
}

} // namespace
} // namespace qk
