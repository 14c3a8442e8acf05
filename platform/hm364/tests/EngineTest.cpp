// The engine on its own: data files, shared dictionaries, user lists and their
// marks, conversions, and the verify and hyphenate calls on a control block.
#include "platform/hm364/EngineLanguage.h"
#include "platform/hm364/EngineText.h"
#include "platform/hm364/HmAbi.h"
#include "platform/hm364/LanguageData.h"
#include "platform/hm364/UserList.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" int32_t ICspl(const char* word, void* block);
extern "C" void IPstrip(char* word, uint32_t* markerBits, char marker);
extern "C" void IPinsert(char* word, const uint32_t* markerBits, char marker);
extern "C" void SLfchcnv(const char*, uint16_t, char*, uint16_t, uint16_t);

namespace qk::hm {
namespace {

const std::string TINY = QK_TEST_SRC_DIR "/data/tiny/";

// A control block for the fixture language, initialised.
struct Block {
    std::vector<char> bytes = std::vector<char>(HM_CB_SIZE, 0);
    UserListTable table{};
    explicit Block(const std::string& dir = TINY)
    {
        void* b = bytes.data();
        Put<uint32_t>(b, CB_FUNCTION, HM_FN_INIT);
        Put<uint8_t>(b, CB_LANGUAGE, 6);
        Put<uint32_t>(b, CB_DIALECT, 128);
        Put<uint32_t>(b, CB_ACTIVE, 1);
        Put<void*>(b, CB_USER_TABLE, table.data());
        PutText(b, CB_DATADIR, CB_DIR_SIZE, dir.data(), dir.size());
        PutText(b, CB_DATADIR2, CB_DIR_SIZE, dir.data(), dir.size());
        PutText(b, CB_SPLFILE, CB_SPLFILE_SIZE, "gr_spl.dat", 10);
        PutText(b, CB_HYPFILE, CB_HYPFILE_SIZE, "gr_hyp.dat", 10);
    }
    ~Block()
    {
        Put<uint32_t>(bytes.data(), CB_FUNCTION, HM_FN_TERMINATE);
        ICspl("", bytes.data());
    }
    int call(uint32_t fn, const char* word)
    {
        Put<uint32_t>(bytes.data(), CB_FUNCTION, fn);
        return ICspl(word, bytes.data());
    }
    std::string text(size_t offset) const { return TextAt(bytes.data(), offset); }
};

TEST(LanguageData, PicksTheEntryForCodeAndDialect)
{
    test::TempDir dir("hmdata");
    dir.Write("xx_spl.dat", "QKHM spell 1\n# c\n6 128 /a/de_DE\n6 64 rel/de_CH\n16 * en\n");
    const std::string d = dir.Path() + "/";
    DataError e{};
    EXPECT_EQ(FindDictionary(d, "xx_spl.dat", DataKind::Spell, 6, 128, e).value_or(""), "/a/de_DE");
    EXPECT_EQ(FindDictionary(d, "xx_spl.dat", DataKind::Spell, 6, 64, e).value_or(""),
              d + "rel/de_CH");
    EXPECT_EQ(FindDictionary(d, "xx_spl.dat", DataKind::Spell, 6, 32, e).value_or(""), "/a/de_DE");
    EXPECT_EQ(FindDictionary(d, "xx_spl.dat", DataKind::Spell, 16, 5, e).value_or(""), d + "en");
    EXPECT_FALSE(FindDictionary(d, "xx_spl.dat", DataKind::Spell, 9, 128, e));
    EXPECT_EQ(e.detail, HM_ERR_BAD_DATA);
    EXPECT_FALSE(FindDictionary(d, "xx_spl.dat", DataKind::Hyph, 6, 128, e)); // wrong kind
    EXPECT_FALSE(FindDictionary(d, "none.dat", DataKind::Spell, 6, 128, e));
    EXPECT_EQ(e.detail, HM_ERR_NO_DATA);
}

TEST(Engine, BlocksOfOneLanguageShareTheDictionaries)
{
    const unsigned spell = SpellDictionary::LoadCount(), hyph = HyphenPatterns::LoadCount();
    {
        Block a;
        ASSERT_EQ(a.call(HM_FN_INIT, ""), HM_OK);
        Block b;
        ASSERT_EQ(b.call(HM_FN_INIT, ""), HM_OK);
        EXPECT_EQ(SpellDictionary::LoadCount(), spell + 1);
        EXPECT_EQ(HyphenPatterns::LoadCount(), hyph + 1);
    }
    Block c; // the last user went: read again
    ASSERT_EQ(c.call(HM_FN_INIT, ""), HM_OK);
    EXPECT_EQ(SpellDictionary::LoadCount(), spell + 2);
}

TEST(Engine, VerifySplitsPunctuationAndSkipsAddresses)
{
    Block b;
    ASSERT_EQ(b.call(HM_FN_INIT, ""), HM_OK);
    EXPECT_EQ(b.call(HM_FN_VERIFY, "(Haus),"), HM_OK);
    EXPECT_EQ(b.text(CB_LEAD), "(");
    EXPECT_EQ(b.text(CB_TRAIL), "),");
    EXPECT_EQ(b.call(HM_FN_VERIFY, "Hasu"), HM_SUGGEST);
    EXPECT_EQ(b.call(HM_FN_SUGGEST, ""), HM_OK);
    EXPECT_GE(Get<int16_t>(b.bytes.data(), CB_SUGG_COUNT), 1);
    EXPECT_EQ(b.text(CB_SUGG_AREA), "Haus");
    for (const char* address : {"http://x.org/Hasu", "<hasu@example.org>.", "/usr/hasu", "~/hasu"})
        EXPECT_EQ(b.call(HM_FN_VERIFY, address), HM_NOT_CHECKED) << address;
    EXPECT_EQ(b.call(HM_FN_VERIFY, "(),;"), HM_NOT_CHECKED);
    EXPECT_EQ(b.call(HM_FN_VERIFY, "@Hasu"), HM_SUGGEST); // not an address
    // Without initialisation every call is an error.
    Block raw;
    EXPECT_EQ(raw.call(HM_FN_VERIFY, "Haus"), HM_ERROR);
    EXPECT_EQ(Get<uint32_t>(raw.bytes.data(), CB_DETAIL), HM_ERR_NOT_INIT);
}

TEST(Engine, MissingDataFailsTheInitialisation)
{
    test::TempDir dir("hmdata");
    dir.Write("gr_spl.dat", "QKHM spell 1\n6 * nowhere/xx\n");
    dir.Write("gr_hyp.dat", "QKHM hyph 1\n");
    Block b(dir.Path() + "/");
    EXPECT_EQ(b.call(HM_FN_INIT, ""), HM_ERROR);
    EXPECT_EQ(Get<uint32_t>(b.bytes.data(), CB_DETAIL), HM_ERR_NO_DATA);
}

TEST(Engine, MarksRoundTrip)
{
    char word[140] = "=Gar=ten==zwerg=";
    uint32_t bits[2];
    IPstrip(word, bits, '=');
    EXPECT_STREQ(word, "Gartenzwerg");
    EXPECT_TRUE(MaskBit(bits, 0) && MaskBit(bits, 3) && MaskBit(bits, 6) && MaskBit(bits, 11));
    IPinsert(word, bits, '=');
    EXPECT_STREQ(word, "=Gar=ten=zwerg="); // doubled marks come back once
}

TEST(Engine, UserListsMatchCaseFormsAndLanguages)
{
    UserList l;
    const uint32_t none[2] = {0, 0};
    ASSERT_TRUE(l.Add("haus", 6, none, false));
    ASSERT_TRUE(l.Add("Berlin", 0, none, false)); // code 0: every language
    EXPECT_NE(l.Find("haus", 6), nullptr);
    EXPECT_NE(l.Find("Haus", 6), nullptr);
    EXPECT_NE(l.Find("HAUS", 6), nullptr);
    EXPECT_EQ(l.Find("hAus", 6), nullptr);
    EXPECT_EQ(l.Find("haus", 16), nullptr);
    EXPECT_NE(l.Find("BERLIN", 16), nullptr);
    EXPECT_EQ(l.Find("berlin", 16), nullptr);
    EXPECT_FALSE(l.Add(std::string(65, 'a'), 6, none, false));
    EXPECT_TRUE(l.Remove("haus", 6));
    EXPECT_FALSE(l.Remove("haus", 6));
}

TEST(Engine, ConversionIsBoundedAndKeepsWholeCharacters)
{
    EXPECT_EQ(Utf8ToEngine("œ€Šü"), "\xBD\xA4\xA6\xFC");
    EXPECT_EQ(EngineToUtf8("\xBD\xA4\xA6\xFC"), "œ€Šü");
    EXPECT_EQ(Utf8ToEngine("ĳ¤\xFF"), "???"); // not in the set; ¤ was replaced by €; invalid
    char buf[6];
    SLfchcnv("\xFC\xFC\xFC", 3, buf, HM_TO_PLATFORM, sizeof buf);
    EXPECT_STREQ(buf, "üü"); // a third ü would not fit with its NUL
}

} // namespace
} // namespace qk::hm
