// The language table and the small functions around the engine: Convert,
// CustomStrip, GetIdx, ScanWord and its shortcuts.
#include "lingu/HMTools.h"
#include "lingu/HMImpl.h"
#include "lingu/LanguageTable.h"
#include "lingu/tests/LinguTestEnv.h"
#include "platform/tools/CharSet.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qk {
namespace {

TEST(LanguageTable, LooksUpRowsByIdAndPosition)
{
    EXPECT_EQ(GetLanguageCount(), 15);
    ASSERT_NE(GetHMNames(1043), nullptr);
    EXPECT_STREQ(GetHMNames(1043)->pSplFile, "du_spl.dat");
    EXPECT_STREQ(GetHMNames(2055)->pHypFile, "gr_hyp.dat");
    EXPECT_EQ(GetHMNames(3081), nullptr);
    EXPECT_EQ(GetLanguagePos(3081), 0);
    EXPECT_EQ(GetLanguagePos(255), 0);
    EXPECT_EQ(GetLanguagePos(2068), 14);
    EXPECT_EQ(GetHMLanguage(1044), 14);
    EXPECT_EQ(GetHMLanguage(1035), 14);
    EXPECT_EQ(GetHMLanguage(2068), 13);
    EXPECT_EQ(GetHMLanguage(3081), 0);
    EXPECT_EQ(GetLanguage(0), 255);
    EXPECT_EQ(GetLanguage(14), 2068);
    EXPECT_EQ(GetLanguage(15), 255); // out of range is no language, not a read past the table
}

TEST(CustomStrip, SplitsMarkupOffBothEnds)
{
    struct Case {
        const char* word;
        const char* lead;
        const char* core;
        const char* trail;
    } cases[] = {
        {"[Haus]", "[", "Haus", "]"},
        {"{Haus}", "{", "Haus", "}"},
        {"Haus", "", "Haus", ""},
        {"Fuß", "", "Fuß", ""}, // UTF-8 bytes 0x9F are no markers
        {"ÄÖÜ", "", "ÄÖÜ", ""},
        {"Hausÿ", "", "Haus", "ÿ"}, // the marker U+00FF goes to the trail
        {"\u0080[x]\u009F", "\u0080[", "x", "]\u009F"},
        {"[]", "[", "", "]"},
        {"\u0085", "\u0085", "", "\u0085"}, // both runs take it; the core is empty
    };
    for (const Case& c : cases) {
        String lead, trail;
        EXPECT_EQ(CustomStrip(String(c.word), lead, trail), c.core) << c.word;
        EXPECT_EQ(lead, c.lead) << c.word;
        EXPECT_EQ(trail, c.trail) << c.word;
    }
    String lead, trail;
    const String longWord(100, 'a');
    EXPECT_EQ(CustomStrip(longWord, lead, trail), String(63, 'a'));
    const String longUmlauts = [] {
        String s;
        for (int i = 0; i < 70; ++i)
            s += "ä";
        return s;
    }();
    EXPECT_EQ(CharCount(CustomStrip(longUmlauts, lead, trail)), 63u);
}

// NeedsStrip answers false only for words CustomStrip leaves whole: every
// character from U+0001 to U+00FF first or last.
TEST(CustomStrip, NeedsStripMissesNoMarkup)
{
    for (char32_t c = 1; c < 0x100; ++c) {
        std::string ch;
        AppendUtf8(ch, c);
        for (const std::string& word : {ch + "ab", "ab" + ch, ch, ch + "a" + ch}) {
            String lead, trail;
            const String core = CustomStrip(String(word), lead, trail);
            const bool whole = core == word && lead.empty() && trail.empty();
            if (!NeedsStrip(word)) {
                EXPECT_TRUE(whole) << static_cast<unsigned>(c) << " in " << word;
            }
            if (c == '{' || c == '[' || (c >= 0x7F && c <= 0x9F)) {
                EXPECT_TRUE(NeedsStrip(ch + "ab")) << static_cast<unsigned>(c);
            }
        }
    }
    EXPECT_TRUE(NeedsStrip(std::string(64, 'a')));
    EXPECT_FALSE(NeedsStrip(std::string(63, 'a')));
    EXPECT_FALSE(NeedsStrip(""));
}

TEST(GetIdx, TurnsMasksIntoPositions)
{
    const uint32_t none[2] = {0, 0};
    String word("Garten");
    EXPECT_EQ(GetIdx(none, none, 0, 6, 2, 2, &word), HYPH_NONE);
    EXPECT_EQ(word, "Garten");

    // Every bit set: with minimums 2 and 2 only positions 1 to 3 of a
    // six-letter word count.
    const uint32_t all[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    word = "abcdef";
    EXPECT_EQ(GetIdx(all, all, 0, 6, 2, 2, &word), 3);
    EXPECT_EQ(word, "ab=c=d=ef");

    // Two masks are or-ed; the start shifts bit 0 to the first core character.
    const uint32_t bit1[2] = {0x40000000, 0};
    const uint32_t bit3[2] = {0x10000000, 0};
    word = "(Mädchen";
    EXPECT_EQ(GetIdx(bit1, bit3, 1, 8, 2, 2, &word), 4);
    EXPECT_EQ(word, "(Mä=dc=hen"); // after characters 2 and 4, counted in characters
    // A trailing minimum larger than the word: nothing.
    EXPECT_EQ(GetIdx(all, all, 0, 3, 2, 5, nullptr), HYPH_NONE);
    // The masks reach 64 characters past the start, whatever the word's length.
    EXPECT_EQ(GetIdx(all, all, 0, 70, 2, 2, nullptr), 63);
    EXPECT_EQ(GetIdx(all, all, 3, 70, 2, 2, nullptr), 66);
    EXPECT_EQ(GetIdx(all, all, 3, 66, 2, 2, nullptr), 63);
}

TEST(Convert, CutsAtSixtyFourCharactersAndRoundTrips)
{
    test::UseBuiltEngine();
    HMImpl hm;
    ASSERT_TRUE(hm.LoadDll());
    const String text = String(70, 'x');
    const std::string engine = Convert(text.c_str(), hm::HM_TO_ENGINE, hm);
    EXPECT_EQ(engine, std::string(64, 'x'));

    // The engine set is UTF-8 in NFC: every character passes, a decomposed
    // letter is composed, the marker U+00FF is the byte 0xFF, and an invalid
    // sequence is U+FFFD.
    const char* word = "Grüße œuvre € ĳ λόγος";
    EXPECT_EQ(std::string(Convert(word, hm::HM_TO_ENGINE, hm)), word);
    EXPECT_EQ(std::string(Convert("cafe\xCC\x81", hm::HM_TO_ENGINE, hm)), "café");
    EXPECT_EQ(std::string(Convert("Haÿ", hm::HM_TO_ENGINE, hm)), "Ha\xFF");
    EXPECT_STREQ(Convert("Ha\xFF", hm::HM_TO_PLATFORM, hm), "Haÿ");
    EXPECT_EQ(std::string(Convert("a\xC3", hm::HM_TO_ENGINE, hm)), "a\xEF\xBF\xBD");

    // 64 characters that each take four UTF-8 bytes still fit.
    std::string wide;
    for (int i = 0; i < 70; ++i)
        wide += "\xF0\x9D\x94\xB8";
    EXPECT_EQ(CharCount(Convert(wide.c_str(), hm::HM_TO_ENGINE, hm)), 64u);
    EXPECT_EQ(CharCount(Convert(wide.c_str(), hm::HM_TO_PLATFORM, hm)), 64u);

    // Loading twice keeps the first library.
    EXPECT_TRUE(hm.LoadDll());
    EXPECT_NE(hm.GetSlot(hm::HM_SLOT_ICSPL), nullptr);
    EXPECT_EQ(hm.GetSlot(hm::HM_SLOT_NONE), nullptr);
}

// A word ScanWord calls engine form is handed over unconverted: the engine's
// conversion must leave it as it is.
TEST(ScanWord, CutsCountsAndSkipsOnlyWhatConvertKeeps)
{
    test::UseBuiltEngine();
    HMImpl hm;
    ASSERT_TRUE(hm.LoadDll());
    const struct {
        std::string word;
        size_t bytes, chars;
        bool engineForm;
    } cases[] = {
        {"Haus", 4, 4, true},
        {"Grüße", 7, 5, true},
        {"cafe\xCC\x81", 6, 5, false}, // decomposed: composed by the engine
        {"Haÿ", 4, 3, false},          // the marker character
        {"a\xC3", 2, 2, false},        // invalid: U+FFFD in the engine
        {"λόγος", 10, 5, false},
        {std::string("ab\0cd", 5), 2, 2, true}, // the engine stops at the NUL
        {std::string(70, 'x'), 63, 63, true},
        // Past the first eight bytes, which are taken together.
        {std::string("abcdefghij\0kl", 13), 10, 10, true},
        {"Bahnhofstraße", 14, 13, true},
        {std::string(16, 'y') + "ü", 18, 17, true},
        {std::string(9, 'y') + "\xCC\x81", 11, 10, false},
    };
    for (const auto& c : cases) {
        const WordScan s = ScanWord(c.word, 63);
        EXPECT_EQ(s.bytes, c.bytes) << c.word;
        EXPECT_EQ(s.chars, c.chars) << c.word;
        EXPECT_EQ(s.engineForm, c.engineForm) << c.word;
        const std::string cut = c.word.substr(0, s.bytes);
        if (s.engineForm) {
            EXPECT_EQ(std::string(Convert(cut.c_str(), hm::HM_TO_ENGINE, hm)), cut);
        }
    }
}

// The hyphenator's shortcuts answer exactly as ScanWord: one odd sequence at
// every position of words of every length around the eight-byte steps and
// the 63-character cut, the shortcuts taking precisely the words they claim.
TEST(ScanWord, ShortcutsAnswerAsScanWord)
{
    const struct {
        std::string bytes;
        bool plain;   // ASCII without a NUL
        bool twoByte; // a character ScanTwoByteWord takes
    } odd[] = {
        {"", true, true},
        {"Z", true, true},
        {".", true, true},
        {std::string(1, '\0'), false, false},
        {"\x7F", true, true},
        {"\xC3\xA9", false, true},  // é
        {"\xC3\x89", false, true},  // É
        {"\xCA\xBC", false, true},  // U+02BC, the last lead byte below U+0300
        {"\xC2\x80", false, true},  // U+0080
        {"\xC3\xBF", false, false}, // ÿ, the marker character
        {"\xCC\x81", false, false}, // a combining accent
        {"\xC1\x81", false, false}, // overlong
        {"\xC3", false, false},     // cut short
        {"\xC3Z", false, false},
        {"\xA9", false, false},         // a lone continuation byte
        {"\xE2\x82\xAC", false, false}, // €
    };
    for (size_t length = 0; length <= 66; ++length) {
        for (const auto& o : odd) {
            for (size_t at = 0; at <= length; ++at) {
                std::string word(length, 'a');
                word.insert(at, o.bytes);
                const size_t chars = length + (o.bytes.empty() ? 0 : 1);
                const WordScan ref = ScanWord(word, 63);
                const std::string what = "length " + std::to_string(length) + " at " +
                                         std::to_string(at) + " odd " + o.bytes;
                bool dot = false;
                const bool plain = IsPlainAsciiWord(word, 63, &dot);
                EXPECT_EQ(plain, o.plain && chars <= 63) << what;
                EXPECT_EQ(IsPlainAsciiWord(word, 63), plain) << what;
                bool anyDot = false;
                const WordScan quickScan = ScanWordQuick(word, 63, &anyDot);
                EXPECT_EQ(quickScan.bytes, ref.bytes) << what;
                EXPECT_EQ(quickScan.chars, ref.chars) << what;
                EXPECT_EQ(quickScan.engineForm, ref.engineForm) << what;
                EXPECT_EQ(anyDot, word.find('.') != std::string::npos) << what;
                if (plain) {
                    EXPECT_EQ(dot, anyDot) << what;
                }
                if (plain) {
                    EXPECT_EQ(ref.bytes, word.size()) << what;
                    EXPECT_EQ(ref.chars, word.size()) << what;
                    EXPECT_TRUE(ref.engineForm) << what;
                }
                WordScan quick{0, 0, false};
                const bool taken = ScanTwoByteWord(word, 63, quick);
                EXPECT_EQ(taken, o.twoByte && chars <= 63) << what;
                if (taken) {
                    EXPECT_EQ(quick.bytes, ref.bytes) << what;
                    EXPECT_EQ(quick.chars, ref.chars) << what;
                    EXPECT_EQ(quick.engineForm, ref.engineForm) << what;
                }
            }
        }
    }
}

} // namespace
} // namespace qk
