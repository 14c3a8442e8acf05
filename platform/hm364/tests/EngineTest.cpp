// The engine on its own: data files, shared dictionaries, user lists and their
// marks, conversions, and the verify and hyphenate calls on a control block.
#include "platform/hm364/EngineLanguage.h"
#include "platform/hm364/EngineText.h"
#include "platform/hm364/HmAbi.h"
#include "platform/hm364/LanguageData.h"
#include "platform/hm364/UserList.h"

#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <thread>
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
        EXPECT_EQ(a.call(HM_FN_VERIFY, "Haus"), HM_OK);
        EXPECT_EQ(b.call(HM_FN_VERIFY, "Haus"), HM_OK);
        EXPECT_EQ(a.call(HM_FN_HYPHENATE, "Garten"), HM_OK);
        EXPECT_EQ(b.call(HM_FN_HYPHENATE, "Garten"), HM_OK);
        EXPECT_EQ(SpellDictionary::LoadCount(), spell + 1);
        EXPECT_EQ(HyphenPatterns::LoadCount(), hyph + 1);
    }
    Block c; // the last user went: read again
    ASSERT_EQ(c.call(HM_FN_INIT, ""), HM_OK);
    EXPECT_EQ(c.call(HM_FN_VERIFY, "Haus"), HM_OK);
    EXPECT_EQ(SpellDictionary::LoadCount(), spell + 2);
}

// Each service loads its own data at its first call: a German spelling check
// never waits for the (large) German hyphenation patterns.
TEST(Engine, SpellingLoadsNoPatternsAndHyphenationNoDictionary)
{
    const std::string german = QK_LINGU_DATA_DIR "/";
    if (!HyphenPatterns::Exists("/usr/share/hyphen/hyph_de_DE.dic") ||
        !SpellDictionary::Exists("/usr/share/hunspell/de_DE"))
        GTEST_SKIP() << "German dictionaries missing";
    const unsigned spell = SpellDictionary::LoadCount(), hyph = HyphenPatterns::LoadCount();
    Block de(german);
    ASSERT_EQ(de.call(HM_FN_INIT, ""), HM_OK);
    EXPECT_EQ(SpellDictionary::LoadCount(), spell);
    EXPECT_EQ(HyphenPatterns::LoadCount(), hyph);
    EXPECT_EQ(de.call(HM_FN_VERIFY, "Haus"), HM_OK);
    EXPECT_EQ(de.call(HM_FN_VERIFY, "Hasu"), HM_SUGGEST);
    EXPECT_EQ(SpellDictionary::LoadCount(), spell + 1);
    EXPECT_EQ(HyphenPatterns::LoadCount(), hyph); // spelling loaded no patterns

    Block tiny; // hyphenation alone loads the patterns only
    ASSERT_EQ(tiny.call(HM_FN_INIT, ""), HM_OK);
    EXPECT_EQ(tiny.call(HM_FN_HYPHENATE, "Garten"), HM_OK);
    EXPECT_EQ(HyphenPatterns::LoadCount(), hyph + 1);
    EXPECT_EQ(SpellDictionary::LoadCount(), spell + 1);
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
    for (const char* address : {"http://x.org/Hasu", "<hasu@example.org>,", "/usr/hasu", "~/hasu"})
        EXPECT_EQ(b.call(HM_FN_VERIFY, address), HM_NOT_CHECKED) << address;
    // Only the address is skipped: the words around it are checked.
    EXPECT_EQ(b.call(HM_FN_VERIFY, "Haus /usr/hasu Haus"), HM_OK);
    EXPECT_EQ(b.call(HM_FN_VERIFY, "Haus /usr/hasu Hasu"), HM_SUGGEST);
    EXPECT_EQ(b.call(HM_FN_VERIFY, "Hasu http://x.org/ Haus"), HM_SUGGEST);
    EXPECT_EQ(b.call(HM_FN_VERIFY, "/usr/hasu.(Hasu)"), HM_SUGGEST); // '(' ends the path
    EXPECT_EQ(b.call(HM_FN_VERIFY, "(),;"), HM_NOT_CHECKED);
    EXPECT_EQ(b.call(HM_FN_VERIFY, "@Hasu"), HM_SUGGEST); // not an address
    // Without initialisation every call is an error.
    Block raw;
    EXPECT_EQ(raw.call(HM_FN_VERIFY, "Haus"), HM_ERROR);
    EXPECT_EQ(Get<uint32_t>(raw.bytes.data(), CB_DETAIL), HM_ERR_NOT_INIT);
}

TEST(Engine, WrongWordsSayWhetherTheCheckedWordAloneIsWrong)
{
    // The wrapper asks again with the checked word (the core) only when the
    // flag is clear: when the whole word's user entry decided.
    Block b;
    UserList list;
    const uint32_t none[2] = {0, 0};
    ASSERT_TRUE(list.Add("Haus,", 6, none, true)); // excluded with its comma
    std::vector<char> userBlock(HM_UL_SIZE, 0);
    Put<UserList*>(userBlock.data(), UL_ENGINE, &list);
    b.table[0] = userBlock.data();
    ASSERT_EQ(b.call(HM_FN_INIT, ""), HM_OK);
    const struct {
        const char* word;
        int result;
        bool sameForCore;
    } cases[] = {
        {"(Hasu),", HM_SUGGEST, true}, // Hunspell's verdict on the core
        {"Hasu", HM_SUGGEST, true},    {"Haus, Hasu", HM_SUGGEST, true},
        {"Haus,", HM_SUGGEST, false}, // the user entry of the whole word
        {"Haus", HM_OK, false},       // ... which the core alone escapes
        {"(Haus)", HM_OK, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.call(HM_FN_VERIFY, c.word), c.result) << c.word;
        EXPECT_EQ((Get<int16_t>(b.bytes.data(), CB_FLAGS) & HM_FLAG_SAME_FOR_CORE) != 0,
                  c.sameForCore)
            << c.word;
    }
    b.table[0] = nullptr;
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
    // Positions count characters, not bytes.
    char umlaut[140] = "Mäd=chen=ΩΩ";
    IPstrip(umlaut, bits, '=');
    EXPECT_TRUE(MaskBit(bits, 3) && MaskBit(bits, 7) && !MaskBit(bits, 4));
    IPinsert(umlaut, bits, '=');
    EXPECT_STREQ(umlaut, "Mäd=chen=ΩΩ");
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
    std::string greek;
    for (int i = 0; i < 64; ++i)
        greek += "λ";
    EXPECT_TRUE(l.Add(greek, 6, none, false)); // 64 characters in 128 bytes
    ASSERT_TRUE(l.Add("ärger’s", 6, none, false));
    EXPECT_NE(l.Find("ÄRGER'S", 6), nullptr); // case forms and apostrophes
    EXPECT_TRUE(l.Remove("haus", 6));
    EXPECT_FALSE(l.Remove("haus", 6));
}

TEST(Engine, ConversionIsBoundedAndKeepsWholeCharacters)
{
    // UTF-8 in NFC; the marker U+00FF is one byte; invalid sequences are U+FFFD.
    EXPECT_EQ(Utf8ToEngine("œ€Šü λόγος"), "œ€Šü λόγος");
    EXPECT_EQ(Utf8ToEngine("cafe\xCC\x81"), "café");
    EXPECT_EQ(Utf8ToEngine("Haÿ\xC3"), "Ha\xFF\xEF\xBF\xBD");
    EXPECT_EQ(EngineToUtf8("Ha\xFF"), "Haÿ");
    EXPECT_EQ(CharLength("Ha\xFFλ€"), 5u);
    char buf[6];
    SLfchcnv("üüü", 6, buf, HM_TO_PLATFORM, sizeof buf);
    EXPECT_STREQ(buf, "üü"); // a third ü would not fit with its NUL
    // Earlier user-list records in ISO-8859-15 are read as such.
    EXPECT_EQ(UserWordToEngine("Gr\xFC\xDF\xA4"), "Grüß€");
    EXPECT_EQ(UserWordToEngine("Grüße"), "Grüße");
    // A dictionary in a one-byte set cannot hold a Greek word.
    std::string out;
    EXPECT_FALSE(EngineToDict("λόγος", DictEncoding::Latin1, out));
    EXPECT_TRUE(EngineToDict("Œuvre€", DictEncoding::Latin9, out));
    EXPECT_EQ(out, "\xBCuvre\xA4");
}

// Words as Hunspell's tokenizer sees them, on the fixture (UTF-8, WORDCHARS
// "-."): a number reaches Hunspell in the pieces the tokenizer cuts (here
// "." runs, which its number rule accepts), an apostrophe between letters
// neither joins nor splits what the dictionary decides, a character the
// dictionary cannot hold never makes a word correct.
TEST(Engine, VerifyReadsWordsAsHunspellsTokenizer)
{
    Block b;
    ASSERT_EQ(b.call(HM_FN_INIT, ""), HM_OK);
    const struct {
        const char* word;
        int result;
    } cases[] = {
        {"2.6.8", HM_OK},
        {"07.04.2025", HM_OK},
        {"\"1.1.1970,\"", HM_OK},
        {"1.21.22", HM_OK},
        {"2002-2020", HM_SUGGEST}, // the tokenizer checks the "-", which Hunspell rejects
        {"Haus1", HM_OK},
        {"Haus’Garten", HM_OK},
        {"Hasu’Garten", HM_SUGGEST},
        {"λόγος", HM_SUGGEST},
        {"слово", HM_SUGGEST},
        {"Mädchen", HM_OK},
        {"Haus\xC3", HM_OK}, // the invalid byte is no word character
        {"Ha\xEF\xBF\xBDus", HM_SUGGEST},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.call(HM_FN_VERIFY, c.word), c.result) << c.word;
}

// Most words take a one-pass path; an ASCII marker byte sends every word
// through the general reader. Both must give the same answers, parts, flags
// and suggestions, with and without an apostrophe that joins.
TEST(Engine, PlainWordsGetTheGeneralReadersAnswers)
{
    test::TempDir joining("hmdata");
    std::string aff = test::ReadFile(TINY + "tiny.aff");
    const size_t at = aff.find("WORDCHARS -.");
    ASSERT_NE(at, std::string::npos);
    aff.replace(at, 12, "WORDCHARS -.\u2019");
    joining.Write("tiny.aff", aff);
    for (const char* name : {"tiny.dic", "gr_spl.dat", "gr_hyp.dat", "tiny_hyph.dic"})
        joining.Write(name, test::ReadFile(TINY + name));
    const std::string words[] = {
        "Haus",
        "(Haus),",
        "Hasu",
        "(Hasu).",
        "Haus's",
        "Haus'Garten",
        "Hasu'Garten",
        "Haus''Garten",
        "'Haus'",
        "Haus'",
        "Haus-Garten",
        "Haus.",
        "...",
        "",
        "x",
        "'",
        "2.6.8",
        "07.04.2025",
        "\"1.1.1970,\"",
        "2002-2020",
        "Haus Garten",
        "Haus  Hasu",
        std::string(10, '(') + "Haus",
        std::string(11, '(') + "Hasu",
        "Hasu" + std::string(70, ')'),
        std::string(70, 'a'),
        std::string(62, 'a') + "'b",
        std::string(63, 'a') + "'b",
        // Letters alone, which a given size lets the engine read a word of bytes at a time.
        "a",
        "q",
        "Z",
        "ab",
        "xq",
        "abc",
        "Hau",
        "HAUS",
        "Garten",
        "Hausgarten",
        "Haus1",
        "H4us",
        "Ha`s",
        "Ha{s",
        "Ha@s",
        "Ha[s",
        std::string(64, 'a'),
        std::string(65, 'a'),
    };
    for (const std::string& dir : {TINY, joining.Path() + "/"}) {
        Block plain(dir), sized(dir), general(dir);
        ASSERT_EQ(plain.call(HM_FN_INIT, ""), HM_OK);
        ASSERT_EQ(sized.call(HM_FN_INIT, ""), HM_OK);
        ASSERT_EQ(general.call(HM_FN_INIT, ""), HM_OK);
        for (const std::string& w : words) {
            Put<uint8_t>(general.bytes.data(), CB_MARKER, 0x01); // in no word above
            const int rc = general.call(HM_FN_VERIFY, w.c_str());
            Put<uint16_t>(sized.bytes.data(), CB_WORD_SIZE, static_cast<uint16_t>(w.size()));
            for (Block* b : {&plain, &sized}) {
                const char* how = b == &plain ? "plain " : "sized ";
                EXPECT_EQ(b->call(HM_FN_VERIFY, w.c_str()), rc) << how << dir << " " << w;
                EXPECT_EQ(b->text(CB_LEAD), general.text(CB_LEAD)) << how << w;
                EXPECT_EQ(b->text(CB_TRAIL), general.text(CB_TRAIL)) << how << w;
                EXPECT_EQ(Get<int16_t>(b->bytes.data(), CB_FLAGS),
                          Get<int16_t>(general.bytes.data(), CB_FLAGS))
                    << how << w;
                EXPECT_EQ(Get<uint16_t>(b->bytes.data(), CB_WORD_SIZE), 0) << how << w;
            }
            if (rc == HM_SUGGEST) {
                const int suggested = general.call(HM_FN_SUGGEST, "");
                for (Block* b : {&plain, &sized}) {
                    EXPECT_EQ(b->call(HM_FN_SUGGEST, ""), suggested);
                    EXPECT_EQ(Get<int16_t>(b->bytes.data(), CB_SUGG_COUNT),
                              Get<int16_t>(general.bytes.data(), CB_SUGG_COUNT))
                        << w;
                    EXPECT_EQ(b->text(CB_SUGG_AREA), general.text(CB_SUGG_AREA)) << w;
                }
            }
        }
    }
}

// Every byte at every position of letter runs of every length: the machine-
// word test against one byte at a time, with the lower-cased copy.
TEST(EngineText, AsciiLettersAgreesWithAByteAtATime)
{
    const auto letter = [](unsigned char c) { return c < 0x80 && std::isalpha(c); };
    const unsigned char odd[] = {0,   '@',  'A' - 1, 'Z' + 1, '`',  'a' - 1, 'z' + 1,
                                 '{', 0x7F, 0x80,    0xC1,    0xE1, 0xFA,    0xFF,
                                 '1', ' ',  '\'',    'A',     'z'};
    for (size_t size = 1; size <= 72; ++size) {
        std::string word;
        for (size_t i = 0; i < size; ++i)
            word += static_cast<char>("QwErTyUiOpAsDfGhJkLzXcVbNm"[i % 26]);
        for (size_t at = 0; at < size; ++at) {
            for (unsigned char c : odd) {
                std::string w = word;
                w[at] = static_cast<char>(c);
                const bool expected = std::all_of(w.begin(), w.end(), [&](char b) {
                    return letter(static_cast<unsigned char>(b));
                });
                std::string lower(size, '\0');
                ASSERT_EQ(AsciiLetters(w.data(), size, lower.data()), expected)
                    << size << " " << at << " " << int{c};
                EXPECT_EQ(AsciiLetters(w.data(), size), expected);
                if (expected) {
                    EXPECT_EQ(lower, EngineLower(w)) << w;
                }
            }
        }
    }
}

TEST(Engine, HyphenationMinimumsCountLetters)
{
    Block b;
    ASSERT_EQ(b.call(HM_FN_INIT, ""), HM_OK);
    // "Garten." hyphenates "Garten": the dot goes to the trail.
    ASSERT_EQ(b.call(HM_FN_HYPHENATE, "(Garten.)"), HM_OK);
    EXPECT_EQ(b.text(CB_LEAD), "(");
    EXPECT_EQ(b.text(CB_TRAIL), ".)");
    uint32_t mask[2] = {Get<uint32_t>(b.bytes.data(), CB_MASK),
                        Get<uint32_t>(b.bytes.data(), CB_MASK + 4)};
    EXPECT_TRUE(MaskBit(mask, 2)); // Gar=ten
    ASSERT_EQ(b.call(HM_FN_HYPHENATE, "12Garten34"), HM_OK);
    EXPECT_EQ(b.text(CB_LEAD), "12");
    EXPECT_EQ(b.text(CB_TRAIL), "34");
    EXPECT_EQ(b.call(HM_FN_HYPHENATE, "2.6.8"), HM_NOT_CHECKED);
}

// What a hyphenation leaves in the block.
struct HyphenResult {
    int rc;
    uint64_t mask, altMask;
    int16_t flags;
    std::string lead, trail, alt;
    bool operator==(const HyphenResult&) const = default;
};
std::ostream& operator<<(std::ostream& os, const HyphenResult& r)
{
    return os << r.rc << " mask " << std::hex << r.mask << " alt '" << r.alt << "' " << r.altMask
              << std::dec << " flags " << r.flags << " lead '" << r.lead << "' trail '" << r.trail
              << "'";
}
HyphenResult hyphenate(Block& b, const std::string& word, size_t size)
{
    void* p = b.bytes.data();
    Put<uint16_t>(p, CB_WORD_SIZE, static_cast<uint16_t>(size));
    HyphenResult r{};
    r.rc = b.call(HM_FN_HYPHENATE, word.c_str());
    r.mask = Get<uint64_t>(p, CB_MASK);
    r.altMask = Get<uint64_t>(p, CB_ALT_MASK);
    r.flags = Get<int16_t>(p, CB_FLAGS);
    r.lead = b.text(CB_LEAD);
    r.trail = b.text(CB_TRAIL);
    r.alt = b.text(CB_ALT);
    EXPECT_EQ(Get<uint16_t>(p, CB_WORD_SIZE), 0) << word; // never taken for a later word
    return r;
}

// The wrapper may say a word's size, which lets the engine read letters
// eight bytes at a time: the answers are those of the word read without it,
// for words of every length around those steps, accented letters, the
// non-standard break and words that are not letters alone; a marker byte
// that is a letter keeps the word off the letters-only reading.
TEST(Engine, HyphenationWithTheWordSizeAnswersAsWithout)
{
    Block b;
    ASSERT_EQ(b.call(HM_FN_INIT, ""), HM_OK);
    std::vector<std::string> words = {
        "Gar",        "Gart",         "Garten",     "GARTEN",     "Gartenhaus",
        "Gartenhäus", "Gärtnerinnen", "ÄRTNERTOR",  "Schiffahrt", "SCHIFFAHRTEN",
        "Garten1",    "(Garten.)",    "Gar\xFFten", "Gar\xC3ten", "Gar\xC3\xBFten",
        "λόγος",      "garten-haus",  "Ga",         "",
    };
    std::string longWord;
    for (int i = 0; i < 34; ++i)
        longWord += i % 2 ? "ten" : "Gar";
    for (size_t n : {15, 16, 17, 63, 64, 65, 70})
        words.push_back(longWord.substr(0, n));
    for (const std::string& w : words) {
        const HyphenResult without = hyphenate(b, w, 0);
        EXPECT_EQ(hyphenate(b, w, w.size()), without) << w;
    }
    EXPECT_NE(hyphenate(b, "Gartenhaus", 10).mask, 0U);
    EXPECT_EQ(hyphenate(b, "Schiffahrt", 10).flags, HM_FLAG_ALTERNATIVE);

    const HyphenResult garten = hyphenate(b, "Garten", 0);
    Put<char>(b.bytes.data(), CB_MARKER, 'x');
    EXPECT_EQ(hyphenate(b, "Garxten", 7), garten);
    EXPECT_EQ(hyphenate(b, "Garxten", 0), garten);
}

// Blocks of one language on several threads share the lazily loaded
// dictionary and patterns: every thread gets the answers one thread gets
// (`scripts/test --tsan` runs this under ThreadSanitizer).
TEST(Engine, BlocksOnSeveralThreadsShareTheLoadedData)
{
    const std::vector<const char*> words = {"Haus", "Hasu", "Garten", "Gartenhaus", "xyzzy"};
    std::vector<int> verify, hyphenate;
    std::vector<uint64_t> masks; // Hyphen runs on several threads at once
    {
        Block one;
        ASSERT_EQ(one.call(HM_FN_INIT, ""), HM_OK);
        for (const char* w : words) {
            verify.push_back(one.call(HM_FN_VERIFY, w));
            hyphenate.push_back(one.call(HM_FN_HYPHENATE, w));
            masks.push_back(Get<uint64_t>(one.bytes.data(), CB_MASK));
        }
    }
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t] {
            Block mine;
            if (mine.call(HM_FN_INIT, "") != HM_OK) {
                ++failures[t];
                return;
            }
            for (int round = 0; round < 50; ++round)
                for (size_t i = 0; i < words.size(); ++i) {
                    failures[t] += mine.call(HM_FN_VERIFY, words[i]) != verify[i];
                    failures[t] += mine.call(HM_FN_HYPHENATE, words[i]) != hyphenate[i];
                    failures[t] += Get<uint64_t>(mine.bytes.data(), CB_MASK) != masks[i];
                }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
} // namespace qk::hm
