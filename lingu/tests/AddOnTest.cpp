// Add-on modules: the scan of the add-on folder (trusted files only), the
// choice with its use word, the refusal of another version, unloading, and
// spelling, thesaurus and hyphenation handed to a module; a module over
// Enchant shows a real third-party backend end to end.
#include "lingu/Thesaurus.h"
#include "lingu/tests/LinguTestEnv.h"

#include "platform/tools/ModuleSearch.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace qk {
namespace {

namespace fs = std::filesystem;

// Index value meaning "none": Index returns it when a name is not listed, GetOtherIdx returns it
// when no module is chosen, and hyphenation data uses it for a missing position.
constexpr uint16_t NONE = 0xFFFF;

// Each test gets a fresh ProbeSpellCheck over the tiny data, with German (1031) as the actual
// language and the build's add-on folder; the test modules append their events to the file named
// by QK_TEST_ADDON_LOG.
class AddOnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the spell check object is made, so that object binds the engine built
        // with the tests.
        test::UseBuiltEngine();
        ::setenv("QK_TEST_ADDON_LOG", m_log.c_str(), 1);
        // The dictionary folder is a new empty temporary folder, so no user dictionary can change
        // a spelling answer.
        m_sc = std::make_unique<test::ProbeSpellCheck>(DirEntry(QK_TINY_DATA_DIR),
                                                       DirEntry(m_dics.Path()));
        m_sc->SetAddOnBase(DirEntry(QK_ADDON_BASE));
        // An ASSERT in SetUp ends the test when the language cannot be set, instead of letting
        // every check below fail.
        ASSERT_TRUE(m_sc->SetActualLanguage(1031));
    }
    // Unset after each test, so a module loaded outside these tests writes no events into a folder
    // that no longer exists.
    void TearDown() override { ::unsetenv("QK_TEST_ADDON_LOG"); }

    // Looks a module up by its listed name, so a test does not depend on the order of the scan.
    uint16_t Index(const String& name)
    {
        for (uint16_t i = 0; i < m_sc->GetOtherLinguCount(); ++i) {
            if (m_sc->GetOtherLinguName(i) == name)
                return i;
        }
        // A missing module marks the test failed but still returns NONE, so the test carries on.
        ADD_FAILURE() << "no module " << name;
        return NONE;
    }
    // Tests compare the number of events before and after a call to tell whether it loaded or
    // released anything.
    std::vector<std::string> Log() { return test::Lines(test::ReadFile(m_log)); }
    // An empty path from ModuleSearch means no shared object of that file name is mapped in the
    // process.
    static bool Loaded(const char* file) { return !ModuleSearch::LoadedPath(file).empty(); }

    test::TempDir m_dics{"addondics"};
    test::TempDir m_tmp{"addonlog"};
    // Built from m_tmp, which is declared above it; members initialize in declaration order, so
    // the folder already exists here.
    std::string m_log = m_tmp.Path() + "/events";
    // A pointer, so the object is created in SetUp, after the log variable is set.
    std::unique_ptr<test::ProbeSpellCheck> m_sc;
};

TEST_F(AddOnTest, ScanListsTheModulesByName)
{
    // The build's add-on folder holds three modules, listed by file name without ".so"; an index
    // past the end gives an empty name.
    EXPECT_EQ(m_sc->GetOtherLinguCount(), 3);
    EXPECT_EQ(m_sc->GetOtherLinguName(0), "qkenchant");
    EXPECT_EQ(m_sc->GetOtherLinguName(1), "qktest_v1");
    EXPECT_EQ(m_sc->GetOtherLinguName(2), "qktest_v2");
    EXPECT_EQ(m_sc->GetOtherLinguName(3), "");
    // Listing loads nothing.
    EXPECT_FALSE(Loaded("qktest_v1.so"));
    // The default folder is liblingu's own, not the dictionary folder.
    test::ProbeSpellCheck plain{DirEntry(QK_TINY_DATA_DIR), DirEntry(m_dics.Path())};
    // Without SetAddOnBase the object uses its own folder.
    EXPECT_NE(plain.GetAddOnBase().GetFull(), DirEntry(m_dics.Path()).GetFull());
}

// Builds its own add-on folder so that only permissions and file kinds differ between the
// candidates.
TEST_F(AddOnTest, OnlyTrustedFilesInATrustedFolderAreListed)
{
    test::TempDir base("addonbase");
    const fs::path addOn = fs::path(base.Path()) / "AddOn";
    fs::create_directory(addOn);
    ::chmod(addOn.c_str(), 0755);
    const fs::path v1 = fs::path(QK_ADDON_BASE) / "AddOn" / "qktest_v1.so";
    // good.so and shared.so hold the same module; only their modes differ below.
    fs::copy_file(v1, addOn / "good.so");
    fs::copy_file(v1, addOn / "shared.so");
    ::chmod((addOn / "good.so").c_str(), 0755);
    ::chmod((addOn / "shared.so").c_str(), 0775); // group may write: refused
    fs::create_symlink(v1, addOn / "link.so");    // a link: refused
    // A ".so" name without shared-object contents is refused; the ".txt" file is ignored by its
    // name.
    test::WriteFile((addOn / "text.so").string(), "not a shared object");
    test::WriteFile((addOn / "notes.txt").string(), "no module");
    {
        test::ProbeSpellCheck sc{DirEntry(QK_TINY_DATA_DIR), DirEntry(m_dics.Path())};
        sc.SetAddOnBase(DirEntry(base.Path()));
        // Only good.so passes: shared.so is group-writable, link.so is a symbolic link and text.so
        // is not a module.
        ASSERT_EQ(sc.GetOtherLinguCount(), 1);
        EXPECT_EQ(sc.GetOtherLinguName(0), "good");
    }
    // A folder others may write to lists nothing.
    ::chmod(addOn.c_str(), 0777);
    test::ProbeSpellCheck sc{DirEntry(QK_TINY_DATA_DIR), DirEntry(m_dics.Path())};
    sc.SetAddOnBase(DirEntry(base.Path()));
    EXPECT_EQ(sc.GetOtherLinguCount(), 0);
    EXPECT_FALSE(sc.ChooseAnotherLingu(0, 0));
}

TEST_F(AddOnTest, ChoosingUsingAndUnloading)
{
    SpellCheck& sc = *m_sc;
    const uint16_t v1 = Index("qktest_v1");
    // With use word 0 the module answers spelling, thesaurus and hyphenation, and it also offers
    // an option dialog.
    ASSERT_TRUE(sc.ChooseAnotherLingu(v1, 0));
    EXPECT_TRUE(sc.HasOtherLingu());
    EXPECT_TRUE(sc.HasOtherSpell());
    EXPECT_TRUE(sc.HasOtherThes());
    EXPECT_TRUE(sc.HasOtherHyph());
    EXPECT_TRUE(sc.HasOtherOptionDlg(v1));
    EXPECT_EQ(sc.GetOtherIdx(), v1);
    EXPECT_TRUE(Loaded("qktest_v1.so"));

    // The module answers spelling, with its suggestions.
    EXPECT_EQ(sc.SpellWord(String("Wortqkbad"), true), SPELL_WRONG);
    EXPECT_EQ(sc.GetSuggestions(), (std::vector<String>{"qkgood", "qkfine"}));
    EXPECT_EQ(sc.SpellWord(String("Xyzzyq"), true),
              SPELL_OK); // unknown to the engine, fine for the module
    // The module's answers go into the same cache as the engine's.
    EXPECT_GT(m_sc->Impl().GetCache().GetCount(), 0);

    // The same choice again: no reload, no release, no cache flush.
    const size_t events = Log().size();
    const auto cached = m_sc->Impl().GetCache().GetCount();
    EXPECT_TRUE(sc.ChooseAnotherLingu(v1, 0));
    EXPECT_EQ(Log().size(), events);
    EXPECT_EQ(m_sc->Impl().GetCache().GetCount(), cached);

    // Use bit 1: the engine checks first; "Xyzzyq" still goes to the module.
    ASSERT_TRUE(sc.ChooseAnotherLingu(v1, 1));
    EXPECT_EQ(sc.GetOtherUse(), 1);
    EXPECT_EQ(m_sc->Impl().GetCache().GetCount(), 0); // use bit 1 changed: flushed

    // 0xFFFF: released, unloaded, bits cleared, cache flushed.
    sc.SpellWord(String("Xyzzyq"), true);
    // Closing releases the module and then unloads it, which the log shows as "free" followed by
    // "unload".
    sc.CloseOtherLingu();
    EXPECT_FALSE(sc.HasOtherLingu());
    EXPECT_FALSE(sc.HasOtherSpell());
    EXPECT_FALSE(sc.HasOtherThes());
    EXPECT_EQ(sc.GetOtherIdx(), NONE);
    EXPECT_EQ(m_sc->Impl().GetCache().GetCount(), 0);
    EXPECT_FALSE(Loaded("qktest_v1.so"));
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "load");
    EXPECT_EQ(log[log.size() - 2], "free");
    EXPECT_EQ(log.back(), "unload");
    // With the module gone the engine answers again, and it does not know "Xyzzyq".
    EXPECT_EQ(sc.SpellWord(String("Xyzzyq"), true), SPELL_WRONG); // the engine again
}

TEST_F(AddOnTest, AnotherVersionIsNeverUsed)
{
    // The v2 module is refused before it is loaded, so spelling stays with the engine and the
    // module's suggestions never appear.
    EXPECT_FALSE(m_sc->ChooseAnotherLingu(Index("qktest_v2"), 0));
    EXPECT_FALSE(m_sc->HasOtherLingu());
    EXPECT_FALSE(m_sc->HasOtherSpell());
    EXPECT_EQ(m_sc->GetOtherIdx(), NONE);
    EXPECT_FALSE(Loaded("qktest_v2.so"));
    EXPECT_EQ(m_sc->SpellWord(String("Wortqkbad"), true), SPELL_WRONG);
    // The suggestions may be empty, but they must not be the module's list.
    EXPECT_TRUE(m_sc->GetSuggestions().empty() ||
                m_sc->GetSuggestions() != std::vector<String>({"qkgood", "qkfine"}));
}

TEST_F(AddOnTest, ThesaurusAndHyphenationGoToTheModuleUnlessExcluded)
{
    SpellCheck& sc = *m_sc;
    const uint16_t v1 = Index("qktest_v1");
    ASSERT_TRUE(sc.ChooseAnotherLingu(v1, 0));
    {
        // With use word 0 the module answers look-ups; after LookUp the entry list and the first
        // entry's synonyms are filled.
        Thesaurus thes(&sc);
        ASSERT_TRUE(thes.LookUp("happy"));
        EXPECT_EQ(thes.GetEntries(), (std::vector<String>{"glad", "content"}));
        EXPECT_EQ(thes.GetSynonyms(), (std::vector<String>{"joyful", "cheerful"}));
        // Choosing the second entry, "content", replaces the synonyms with that entry's list.
        thes.SetEntry(1);
        EXPECT_EQ(thes.GetSynonyms(), std::vector<String>{"satisfied"});
        // Meaning 5 does not exist for this entry; the result is an empty synonym list rather than
        // an error.
        thes.SetMeaning(5);
        EXPECT_TRUE(thes.GetSynonyms().empty());
        // The module finds nothing for "sad", so LookUp returns false.
        EXPECT_FALSE(thes.LookUp("sad"));
        thes.SetLanguage(1031);
    }
    // The language change reached the module, and destroying the Thesaurus logged nothing after
    // it.
    EXPECT_EQ(Log().back(), "language 1031");

    // The module gives a hyphen position of 2, where the engine's patterns give 5 (see below).
    ASSERT_EQ(sc.HyphenateWord(String("Gartentür"), 2), 1);
    EXPECT_EQ(sc.GetHyphData().m_nHyphenPos, 2);
    // "Zucker" has no plain hyphen position, only an alternative one at 2, with the changed
    // spelling and its marked form.
    ASSERT_EQ(sc.HyphenateWord(String("Zucker"), 2), 1);
    EXPECT_EQ(sc.GetHyphData().m_nHyphenPos, NONE);
    EXPECT_EQ(sc.GetHyphData().m_nAlternativePos, 2);
    EXPECT_EQ(sc.GetAlternativeWord(), "Zukker");
    EXPECT_EQ(sc.GetExpAlternativeWord(), "Zuc=ker");

    // Use bits 2 and 4: the engine's thesaurus and patterns answer.
    ASSERT_TRUE(sc.ChooseAnotherLingu(v1, 2 | 4));
    Thesaurus thes(&sc);
    EXPECT_TRUE(thes.LookUp("Wort")); // the fixture thesaurus
    EXPECT_EQ(thes.GetSynonyms().front(), "Begriff");
    ASSERT_EQ(sc.HyphenateWord(String("Gartentür"), 2), 1);
    EXPECT_EQ(sc.GetHyphData().m_nHyphenPos, 5);
}

TEST_F(AddOnTest, OptionDialogOfAnotherModuleRestoresTheChoice)
{
    SpellCheck& sc = *m_sc;
    int parent = 0;
    // No scan has run yet, so there is no binding and the call does nothing, not even a load.
    sc.OtherOptionDlg(&parent, 1); // no binding yet: nothing
    EXPECT_TRUE(Log().empty());
    sc.GetOtherLinguCount(); // the scan makes the binding
    // A dialog for a module that is not chosen loads it, shows the dialog, then frees and unloads
    // it, leaving the choice at NONE.
    sc.OtherOptionDlg(&parent, Index("qktest_v1"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"load", "dialog with parent", "free", "unload"}));
    EXPECT_EQ(sc.GetOtherIdx(), NONE);
    // The v2 module is refused, so it offers no dialog either.
    EXPECT_FALSE(sc.HasOtherOptionDlg(Index("qktest_v2")));
}

TEST_F(AddOnTest, EnchantModuleSpellsWithARealBackend)
{
    // Uses the real data folder instead of the tiny one, and is skipped without English data.
    test::ProbeSpellCheck sc{DirEntry(test::DataDir()), DirEntry(m_dics.Path())};
    sc.SetAddOnBase(DirEntry(QK_ADDON_BASE));
    if (!test::HasLanguageData("en"))
        GTEST_SKIP() << "English dictionary not installed";
    ASSERT_TRUE(sc.SetActualLanguage(1033));
    // If "qkenchant" is not listed, enchant stays NONE and the ASSERT on the choice ends the test.
    uint16_t enchant = NONE;
    for (uint16_t i = 0; i < sc.GetOtherLinguCount(); ++i) {
        if (sc.GetOtherLinguName(i) == "qkenchant")
            enchant = i;
    }
    ASSERT_TRUE(sc.ChooseAnotherLingu(enchant, 0));
    EXPECT_TRUE(sc.HasOtherSpell());
    // The Enchant module offers spelling only, so look-ups stay with the engine.
    EXPECT_FALSE(sc.HasOtherThes());
    EXPECT_EQ(sc.SpellWord(String("receive"), true), SPELL_OK);
    ASSERT_EQ(sc.SpellWord(String("recieve"), true), SPELL_WRONG);
    const auto& s = sc.GetSuggestions();
    EXPECT_NE(std::find(s.begin(), s.end(), "receive"), s.end());
    // A word added through the module is correct for it from then on.
    EXPECT_EQ(sc.SpellWord(String("qkzorblat"), true), SPELL_WRONG);
    EXPECT_TRUE(sc.AddWord(nullptr, 0, "qkzorblat"));
    // Flushed so the cached wrong answer from above cannot hide the module's new answer.
    sc.Impl().FlushCache();
    EXPECT_EQ(sc.SpellWord(String("qkzorblat"), true), SPELL_OK);
}

} // namespace
} // namespace qk
