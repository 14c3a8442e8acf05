// The linguistics object: actual language, loading languages into the engine,
// the error state and its link, engine cache sizes.
#include "lingu/tests/LinguTestEnv.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace qk {
namespace {

using test::ProbeSpellCheck;

// Tests the linguistics object through ProbeSpellCheck: the actual language and its no-language
// value 255, loading, reusing and deleting language blocks, the error state with its error link,
// and engine cache sizes set by the application language. SetUp selects the built engine and then
// skips every test unless German, French and Italian data are present. Each test builds its own
// ProbeSpellCheck on the generated data folder, or on a temporary copy of it. It also gives that
// object a fresh temporary folder for user dictionaries, so no test sees another's state.
class LinguBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseBuiltEngine();
        if (!test::HasLanguageData("gr") || !test::HasLanguageData("fr") ||
            !test::HasLanguageData("it"))
            GTEST_SKIP() << "German, French and Italian dictionaries not installed";
    }
    test::TempDir m_dics{"lingudics"};
};

TEST_F(LinguBaseTest, ActualLanguage)
{
    ProbeSpellCheck sc(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
    EXPECT_EQ(sc.GetActualLanguage(), 255);
    EXPECT_TRUE(sc.SetActualLanguage(1031));
    // 3081 has no row in the language table, so the call fails and 1031 stays the actual language.
    EXPECT_FALSE(sc.SetActualLanguage(3081)); // no table row
    EXPECT_EQ(sc.GetActualLanguage(), 1031);
    EXPECT_TRUE(sc.SetActualLanguage(255));
    EXPECT_EQ(sc.GetActualLanguage(), 255);
    // Language 255 succeeds with nothing loaded, which is why it has no block.
    EXPECT_TRUE(sc.NewLanguage(255)); // nothing to load
    EXPECT_EQ(sc.Block(255), nullptr);
}

TEST_F(LinguBaseTest, LoadsOnceAndSwitchesBackWithoutReloading)
{
    ProbeSpellCheck sc(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
    ASSERT_TRUE(sc.NewLanguage(1031));
    // The pointer is kept to show that switching back from French reuses the loaded block instead
    // of loading German again.
    void* german = sc.Block(1031);
    ASSERT_NE(german, nullptr);
    ASSERT_TRUE(sc.NewLanguage(1036));
    EXPECT_EQ(sc.GetActualLanguage(), 1036);
    ASSERT_TRUE(sc.NewLanguage(1031));
    EXPECT_EQ(sc.Block(1031), german);
    EXPECT_TRUE(sc.DelLanguage(1031));
    EXPECT_EQ(sc.Block(1031), nullptr);
    // A second delete finds no block and returns false.
    EXPECT_FALSE(sc.DelLanguage(1031));
}

TEST_F(LinguBaseTest, ErrorLinkOncePerLanguageUntilReset)
{
    // A data folder whose German hyphenation file is missing.
    test::TempDir data("lingudata");
    // Only the spelling file is copied, so loading German fails on the missing hyphenation file.
    data.Write("gr_spl.dat", test::ReadFile(test::DataDir() + "/gr_spl.dat"));
    ProbeSpellCheck sc(DirEntry(data.Path()), DirEntry(m_dics.Path()));
    std::vector<uintptr_t> reported;
    sc.ChgErrorLink(Link([&](void* arg) {
        reported.push_back(reinterpret_cast<uintptr_t>(arg));
        return 0L;
    }));
    EXPECT_FALSE(sc.NewLanguage(1031));
    EXPECT_FALSE(sc.NewLanguage(1031));
    EXPECT_TRUE(sc.HasError());
    EXPECT_EQ(sc.GetErrorDetail(), -1);
    // Two failed loads call the link once, with the language id as its argument, while the error
    // stays set.
    EXPECT_EQ(reported, std::vector<uintptr_t>{1031});
    sc.ResetError();
    EXPECT_FALSE(sc.HasError());
    EXPECT_FALSE(sc.NewLanguage(1031));
    // After ResetError the next failure calls the link again.
    EXPECT_EQ(reported.size(), 2u);
    // An unusable language answers "correct", never a crash.
    ASSERT_TRUE(sc.SetActualLanguage(1031));
    EXPECT_EQ(sc.SpellWord(String("Hsua"), true), 0);
    EXPECT_EQ(sc.HyphenateWord(String("Silbentrennung"), 2), 0);
}

TEST_F(LinguBaseTest, LanguageWithoutDictionaryReportsUnavailable)
{
    // Finnish has no Hunspell data on Debian, so no data file was generated.
    if (test::HasLanguageData("fl"))
        GTEST_SKIP() << "Finnish data present";
    ProbeSpellCheck sc(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
    ASSERT_TRUE(sc.SetActualLanguage(1035));
    EXPECT_EQ(sc.SpellWord(String("kissa"), true), 0);
    EXPECT_TRUE(sc.HasError());
    EXPECT_FALSE(sc.IsHyphAvailable(1035));
    EXPECT_TRUE(sc.IsHyphAvailable(255));
    EXPECT_TRUE(sc.IsHyphAvailable(1031));
}

TEST_F(LinguBaseTest, DataFolderTooLongForTheBlockFailsTheLanguage)
{
    std::string deep = m_dics.Path();
    // The path grows ten bytes per step until it is at least 140 long; both German files are
    // copied there, so only the path length can fail the load.
    while (deep.size() < 140)
        deep += "/subfolder";
    m_dics.Write(deep.substr(m_dics.Path().size() + 1) + "/gr_spl.dat",
                 test::ReadFile(test::DataDir() + "/gr_spl.dat"));
    m_dics.Write(deep.substr(m_dics.Path().size() + 1) + "/gr_hyp.dat",
                 test::ReadFile(test::DataDir() + "/gr_hyp.dat"));
    ProbeSpellCheck sc(DirEntry(deep), DirEntry(m_dics.Path()));
    EXPECT_FALSE(sc.NewLanguage(1031));
    EXPECT_TRUE(sc.HasError());
    EXPECT_EQ(sc.GetErrorDetail(), -1);
}

uint16_t cacheSize(ProbeSpellCheck& sc, uint16_t language)
{
    // Block is null for an unloaded language, so callers load the language before reading its
    // cache size.
    return hm::Get<uint16_t>(sc.Block(language), hm::CB_CACHE_SIZE);
}

TEST_F(LinguBaseTest, EngineCacheSizesFollowTheApplicationLanguage)
{
    UErrorCode status = U_ZERO_ERROR;
    // With the default locale set to German, the application language read on the next lines is
    // 1031.
    icu::Locale::setDefault(icu::Locale("de", "DE"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    {
        ProbeSpellCheck sc(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
        ASSERT_EQ(sc.GetAppLanguage(), 1031);
        ASSERT_TRUE(sc.NewLanguage(1031) && sc.NewLanguage(1036) && sc.NewLanguage(1040));
        // The application language and the first foreign one loaded, French, get 16384 each; the
        // second foreign one, Italian, gets 0.
        EXPECT_EQ(cacheSize(sc, 1031), 16384);
        EXPECT_EQ(cacheSize(sc, 1036), 16384);
        EXPECT_EQ(cacheSize(sc, 1040), 0);
        sc.FlushAllLanguages();
        EXPECT_EQ(sc.Block(1031), nullptr);
        ASSERT_TRUE(sc.NewLanguage(1040));
        // After the flush no foreign language is loaded, so Italian is the first foreign one.
        EXPECT_EQ(cacheSize(sc, 1040), 16384); // the first foreign one gets a size again
    }
    ProbeSpellCheck small(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
    // The small-cache flag gives 8192 to the application language and 4096 to the first foreign
    // one, and the second foreign one still gets 0.
    small.SetFlags(LINGU_SMALL_CACHE, true);
    ASSERT_TRUE(small.NewLanguage(1031) && small.NewLanguage(1036) && small.NewLanguage(1040));
    EXPECT_EQ(cacheSize(small, 1031), 8192);
    EXPECT_EQ(cacheSize(small, 1036), 4096);
    EXPECT_EQ(cacheSize(small, 1040), 0);
}

} // namespace
} // namespace qk
