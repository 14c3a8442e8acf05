// User dictionaries: the file format (checked by an independent reader and a
// golden dump), the dictionary list, activation, and their effect on spelling.
#include "lingu/tests/LinguTestEnv.h"

#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>

namespace qk {
namespace {

using test::ProbeSpellCheck;

// Writes each byte as two lowercase hex digits followed by a space, then drops the last space;
// "\x00\x06" becomes "00 06" and empty input gives "".
std::string hexDump(const std::string& bytes)
{
    std::string out;
    // Room for two digits, a space and the terminating NUL.
    char b[4];
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// Reads the file with a separate Python reader, so the format is checked by code that shares
// nothing with the library's reader.
std::string runReader(const std::string& file)
{
    const qk::test::ProgramResult run =
        qk::test::RunProgram({"/usr/bin/python3", QK_TEST_SRC_DIR "/read_dic.py", file});
    // On a nonzero exit a marker is appended, so a comparison fails while still showing the
    // reader's output.
    return run.exitCode == 0 ? run.output : run.output + "<reader failed>";
}

bool exists(const std::string& path)
{
    struct stat st {};
    // Any kind of entry counts, a folder included.
    return ::stat(path.c_str(), &st) == 0;
}

// Each test is skipped without German data, and its dictionaries live in a new temporary folder.
class DictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseBuiltEngine();
        if (!test::HasLanguageData("gr"))
            GTEST_SKIP() << "German dictionary not installed";
    }
    // Every call makes a new object over the same folder, so a second call sees what the first one
    // saved, as after a restart.
    std::unique_ptr<ProbeSpellCheck> make()
    {
        auto sc =
            std::make_unique<ProbeSpellCheck>(DirEntry(test::DataDir()), DirEntry(m_dics.Path()));
        sc->SetActualLanguage(1031);
        return sc;
    }
    test::TempDir m_dics{"lingudics"};
};

TEST_F(DictionaryTest, FirstUseCreatesAndActivatesStandardDic)
{
    auto sc = make();
    // On an empty folder, InitializeDics creates standard.dic and activates it.
    sc->InitializeDics();
    ASSERT_EQ(sc->GetDicCount(), 1);
    EXPECT_EQ(sc->GetDic(0)->GetName(), "standard.dic");
    EXPECT_TRUE(sc->GetDic(0)->IsActive());
    // Header only: magic, language 255, positive.
    EXPECT_EQ(hexDump(m_dics.Read("standard.dic")), "00 06 57 42 44 4b 47 32 00 ff 00");
}

TEST_F(DictionaryTest, HalvornDicIsActivatedBesideANewStandardDic)
{
    // A file of header length only, with no words; InitializeDics activates it and still creates
    // standard.dic beside it.
    m_dics.Write("halvorn.dic", std::string("\x00\x06WBDKG2\x04\x07\x00", 11));
    auto sc = make();
    sc->InitializeDics();
    ASSERT_EQ(sc->GetDicCount(), 2);
    EXPECT_TRUE(sc->GetDic(0)->IsActive());
    EXPECT_TRUE(sc->GetDic(1)->IsActive());
    EXPECT_TRUE(exists(m_dics.File("standard.dic")));
}

TEST_F(DictionaryTest, NamesAreLowerCasedAndConfinedToTheFolder)
{
    auto sc = make();
    // Names are lower-cased, so a second call with other capitals returns the same index and adds
    // no entry.
    const uint16_t i = sc->NewDic(String("Mein.DIC"), 1031, 0, 0, 0);
    EXPECT_TRUE(exists(m_dics.File("mein.dic")));
    EXPECT_EQ(sc->NewDic(String("MEIN.dic"), 1031, 0, 0, 0), i);
    EXPECT_EQ(sc->GetDicCount(), 1);
    // Names with a path separator, and the dot names, return DIC_NONE and create nothing outside
    // the folder.
    for (const char* bad : {"../evil.dic", "a/b.dic", "..", "."}) {
        EXPECT_EQ(sc->NewDic(String(bad), 1031, 0, 0, 0), DIC_NONE) << bad;
    }
    EXPECT_FALSE(exists(m_dics.Path() + "/../evil.dic"));
    EXPECT_EQ(sc->GetDicCount(), 1);
    // KillDic deletes the file and returns 0; an index past the end returns -1.
    EXPECT_EQ(sc->KillDic(i), 0);
    EXPECT_FALSE(exists(m_dics.File("mein.dic")));
    EXPECT_EQ(sc->KillDic(5), -1);
}

TEST_F(DictionaryTest, AddedWordIsCorrectAfterRestartAndTheFileIsReadable)
{
    {
        auto sc = make();
        EXPECT_EQ(sc->SpellWord(String("Quxlbrmf"), true), SPELL_WRONG);
        sc->InitializeDics();
        // Index 0 is standard.dic, created by InitializeDics; the words cover hyphen marks and
        // letters outside ASCII.
        EXPECT_TRUE(sc->AddWord(0, String("Quxlbrmf")));
        EXPECT_TRUE(sc->AddWord(0, String("Gar=ten=zwerg")));
        EXPECT_TRUE(sc->AddWord(0, String("Grüße")));
        EXPECT_TRUE(sc->GetFlags() & LINGU_WORDS_ADDED);
        EXPECT_EQ(sc->GetDic(0)->GetCount(), 3);
        EXPECT_EQ(sc->SpellWord(String("Quxlbrmf"), true), SPELL_OK);
    } // saved here
    // The reader lists the words in byte order: "Gar" before "Gr" before "Qu".
    EXPECT_EQ(runReader(m_dics.File("standard.dic")),
              "language 255 negative 0\nGar=ten=zwerg\nGrüße\nQuxlbrmf\n");
    // Words in the engine set (UTF-8: ü = c3 bc, ß = c3 9f), marks in place, sorted.
    EXPECT_EQ(hexDump(m_dics.Read("standard.dic")), "00 06 57 42 44 4b 47 32 00 ff 00 "
                                                    "00 0d 47 61 72 3d 74 65 6e 3d 7a 77 65 72 67 "
                                                    "00 07 47 72 c3 bc c3 9f 65 "
                                                    "00 08 51 75 78 6c 62 72 6d 66");
    auto sc = make();
    EXPECT_EQ(sc->SpellWord(String("Quxlbrmf"), true), SPELL_OK);
    // A word added in mixed case is also accepted in all capitals.
    EXPECT_EQ(sc->SpellWord(String("QUXLBRMF"), true), SPELL_OK); // capitals of a user word
    ASSERT_TRUE(sc->OpenRead(0));
    std::vector<std::string> words;
    // GetNextWord returns an empty string after the last word.
    for (String w = sc->GetNextWord(0); !w.empty(); w = sc->GetNextWord(0))
        words.push_back(w);
    EXPECT_TRUE(sc->CloseRead(0));
    EXPECT_EQ(words, (std::vector<std::string>{"Gar=ten=zwerg", "Grüße", "Quxlbrmf"}));
    // The deletion takes effect at once, so the earlier correct answer is not kept in the cache.
    EXPECT_TRUE(sc->DelWord(0, String("Quxlbrmf")));
    EXPECT_EQ(sc->SpellWord(String("Quxlbrmf"), true), SPELL_WRONG);
}

TEST_F(DictionaryTest, NegativeDictionaryMakesWordsWrongAndEmptiesTheCache)
{
    auto sc = make();
    EXPECT_EQ(sc->SpellWord(String("Haus"), true), SPELL_OK);
    // The first check leaves exactly one cached answer.
    EXPECT_EQ(sc->Impl().GetCache().GetCount(), 1);
    const uint16_t neg = sc->NewDic(String("nicht.dic"), 1031, 1, 0, 0);
    sc->SetActiveDic(neg);
    // A word added to a negative list can turn a cached correct answer wrong, so the whole cache
    // is emptied.
    EXPECT_TRUE(sc->AddWord(neg, String("Haus")));
    EXPECT_EQ(sc->Impl().GetCache().GetCount(), 0);
    EXPECT_EQ(sc->SpellWord(String("Haus"), true), SPELL_WRONG);
    // A positive dictionary's word does not empty the cache.
    EXPECT_EQ(sc->SpellWord(String("Garten"), true), SPELL_OK);
    sc->InitializeDics();
    // NewDic with an existing name returns that dictionary's index; the positive add keeps the
    // cached "Garten" answer, so the count stays 1.
    EXPECT_TRUE(sc->AddWord(sc->NewDic(String("standard.dic"), 255, 0, 0, 0), String("Quxl")));
    EXPECT_EQ(sc->Impl().GetCache().GetCount(), 1);
}

TEST_F(DictionaryTest, ScanListsLegacyFilesAndLanguageAlias)
{
    // A legacy negative list: records only.
    m_dics.Write("alt.dcn", std::string("\x00\x04Haus\x00\x06Garten", 14));
    m_dics.Write("old.dic", std::string("\x00\x06WBDKG2\x04\x00\x01", 11)); // 1024 = no language
    m_dics.Write("notes.txt", "not a dictionary");
    auto sc = make();
    // ScanDics lists the ".dcn" and ".dic" files and skips the ".txt" file; alt.dcn comes first
    // here.
    sc->ScanDics();
    ASSERT_EQ(sc->GetDicCount(), 2);
    const DicListElem* legacy = sc->GetDic(0);
    EXPECT_EQ(legacy->GetName(), "alt.dcn");
    // A legacy file has no header, so it is taken as negative with language 255.
    EXPECT_TRUE(legacy->IsNegative());
    EXPECT_EQ(legacy->GetLanguage(), 255);
    EXPECT_EQ(sc->GetDic(1)->GetLanguage(), 255);
    EXPECT_TRUE(sc->GetDic(1)->IsNegative());
    sc->SetActiveDic(0);
    // Once activated, both records are read, and "Garten" turns wrong because the list is
    // negative.
    sc->InitializeDics();
    EXPECT_EQ(sc->GetDic(0)->GetCount(), 2);
    EXPECT_EQ(sc->SpellWord(String("Garten"), true), SPELL_WRONG);
}

TEST_F(DictionaryTest, EarlierOneByteRecordsReadAndAddedWordsCheckAsAdded)
{
    // A file of the earlier engine set: "Qxüßz" in ISO-8859-15 (fc df).
    m_dics.Write("alt.dic", std::string("\x00\x06WBDKG2\x04\x07\x00\x00\x05Qx\xFC\xDFz", 18));
    auto sc = make();
    sc->ScanDics();
    ASSERT_EQ(sc->GetDicCount(), 1);
    sc->SetActiveDic(0);
    sc->InitializeDics();
    // The one-byte words are converted when read, so the word checks and reads back in UTF-8.
    EXPECT_EQ(sc->SpellWord(String("Qxüßz"), true), SPELL_OK);
    ASSERT_TRUE(sc->OpenRead(0));
    EXPECT_EQ(std::string(sc->GetNextWord(0)), "Qxüßz");
    EXPECT_TRUE(sc->CloseRead(0));
    // A word is checked as it was added: with a trailing symbol, with either
    // apostrophe, composed or decomposed, in scripts outside ISO-8859-15.
    const struct {
        const char* added;
        const char* checked;
    } cases[] = {{"Zqxwv€", "Zqxwv€"},
                 {"Qxwlz's", "Qxwlz’s"},
                 {"Qxwlzé", "Qxwlze\xCC\x81"},
                 {"Ωqxwλ", "Ωqxwλ"}};
    // Each word is wrong before it is added and right afterwards when checked in its "checked"
    // form.
    for (const auto& c : cases) {
        EXPECT_EQ(sc->SpellWord(String(c.checked), true), SPELL_WRONG) << c.checked;
        EXPECT_TRUE(sc->AddWord(0, String(c.added))) << c.added;
        EXPECT_EQ(sc->SpellWord(String(c.checked), true), SPELL_OK) << c.checked;
    }
}

TEST_F(DictionaryTest, CorruptRecordsAreReadAsFarAsTheyGo)
{
    // First record over-long: nothing read, rewritten at the next save.
    m_dics.Write("bad.dic", std::string("\x00\x41", 2) + std::string(65, 'a'));
    // A later record over-long: the words before it stay.
    m_dics.Write("cut.dic", std::string("\x00\x06WBDKG2\x04\x07\x00\x00\x04Haus\x00\x50zz", 21));
    auto sc = make();
    sc->ScanDics();
    // cut.dic keeps "Haus", the record before the over-long one.
    ASSERT_EQ(sc->GetDicCount(), 1); // bad.dic fails the file check
    sc->SetActiveDic(0);
    sc->InitializeDics();
    EXPECT_EQ(sc->GetDic(0)->GetName(), "cut.dic");
    EXPECT_EQ(sc->GetDic(0)->GetCount(), 1);
    // Asking for the existing unreadable file's name returns an empty dictionary, and its file is
    // rewritten.
    const uint16_t bad = sc->NewDic(String("bad.dic"), 1031, 0, 0, 0);
    // An unreadable file comes out modified; NewDic writes it with the header.
    EXPECT_EQ(hexDump(m_dics.Read("bad.dic")), "00 06 57 42 44 4b 47 32 04 07 00");
    EXPECT_EQ(sc->GetDic(bad)->GetCount(), 0);
}

TEST_F(DictionaryTest, FailedSaveKeepsTheOldFile)
{
    auto sc = make();
    sc->InitializeDics();
    ASSERT_TRUE(sc->AddWord(0, String("Quxlbrmf")));
    // The new file cannot replace a folder standing at the dictionary's path.
    ASSERT_EQ(std::remove(m_dics.File("standard.dic").c_str()), 0);
    // A folder at the dictionary's path makes the replacement fail; SaveDics returns 1 here.
    ASSERT_EQ(::mkdir(m_dics.File("standard.dic").c_str(), 0700), 0);
    EXPECT_EQ(sc->SaveDics(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(m_dics.File("standard.dic").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // No temporary file is left behind, and the words are still to be saved.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dics.Path()),
                            std::filesystem::directory_iterator()),
              1);
    // The dictionary stays marked modified, so a later save writes the words again.
    EXPECT_TRUE(sc->GetDic(0)->GetDictionary()->IsModified());
    ::rmdir(m_dics.File("standard.dic").c_str());
}

TEST_F(DictionaryTest, AutomaticWordsGoToTheAutomaticDictionary)
{
    auto sc = make();
    // With automatic adding, an unknown word passes and goes into dictionary 0 without its
    // trailing punctuation.
    sc->SetFlags(LINGU_AUTO_ADD, true);
    sc->InitializeDics();
    EXPECT_EQ(sc->SpellWord(String("Quxlbrmf."), true), SPELL_OK);
    EXPECT_EQ(sc->GetDic(0)->GetCount(), 1);
    sc->SetFlags(LINGU_AUTO_ADD, false);
    // The word is still correct after automatic adding is turned off, because it is now in the
    // dictionary.
    EXPECT_EQ(sc->SpellWord(String("Quxlbrmf"), true), SPELL_OK);
    ASSERT_TRUE(sc->OpenRead(0));
    EXPECT_EQ(sc->GetNextWord(0), "Quxlbrmf"); // without the '.'
}

} // namespace
} // namespace qk
