// Without libhm364.so on the search path every engine call fails cleanly:
// languages do not load, words count as correct, dictionaries keep nothing.
#include "lingu/HMImpl.h"
#include "lingu/HMTools.h"
#include "lingu/SpellCheck.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qk {
namespace {

class NoEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("LD_LIBRARY_PATH", m_dics.Path().c_str(), 1);
        // If an engine loads anyway, the neutral results below cannot be observed, so the test is
        // skipped.
        HMImpl probe;
        if (probe.LoadDll())
            GTEST_SKIP() << "an engine is installed system-wide";
    }
    test::TempDir m_dics{"lingudics"};
};

TEST_F(NoEngineTest, ConvertCopiesWithoutConverting)
{
    HMImpl hm;
    EXPECT_FALSE(hm.LoadDll());
    // With no engine loaded, the spell entry point returns 8 and does not read the null argument.
    EXPECT_EQ(hm.ICspl("", nullptr), 8);
    const String text = String(70, 'y') + "ü";
    // Without an engine, Convert copies its input instead of converting it and cuts the copy at 64
    // characters: 70 'y' and a 'ü' come back as 64 'y'.
    EXPECT_EQ(std::string(Convert(text.c_str(), hm::HM_TO_ENGINE, hm)), std::string(64, 'y'));
    EXPECT_EQ(std::string(Convert("Grüße", hm::HM_TO_ENGINE, hm)), "Grüße");
}

TEST_F(NoEngineTest, EveryOperationReportsItsNeutralResult)
{
    // These files hold only a header line; they are enough for German to be selected, but no
    // engine is there to read them.
    m_dics.Write("gr_spl.dat", "QKHM spell 1\n");
    m_dics.Write("gr_hyp.dat", "QKHM hyph 1\n");
    SpellCheck sc(DirEntry(m_dics.Path()), DirEntry(m_dics.Path()));
    ASSERT_TRUE(sc.SetActualLanguage(1031));
    EXPECT_FALSE(sc.NewLanguage(1031));
    EXPECT_TRUE(sc.HasError());
    // An unloaded language checks every word as correct and finds no hyphen positions.
    EXPECT_EQ(sc.SpellWord(String("Hsua"), true), SPELL_OK);
    EXPECT_EQ(sc.HyphenateWord(String("Gartentür"), 2), 0);
    // Creating the dictionary still succeeds; only the calls that need the engine fail.
    const uint16_t dic = sc.NewDic(String("mein.dic"), 1031, 0, 0, 0);
    ASSERT_NE(dic, DIC_NONE);
    EXPECT_FALSE(sc.AddWord(dic, String("Quxl")));
    EXPECT_FALSE(sc.OpenRead(dic));
    EXPECT_EQ(sc.GetNextWord(dic), "");
    EXPECT_EQ(sc.GetDic(dic)->GetCount(), 0);
}

} // namespace
} // namespace qk
