// Tests of Date and Time (validity, arithmetic checked against std::chrono's
// calendar) and of International (collation and conventions through ICU).
#include "platform/tools/Date.h"
#include "platform/tools/International.h"
#include "platform/tools/Time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace qk;

TEST(Date, Validity)
{
    struct Case {
        uint32_t date;
        bool valid;
    };
    const Case cases[] = {
        {20240229, true},   {20230229, false}, {19000229, false}, {20000229, true},
        {20241231, true},   {20241232, false}, {20241301, false}, {20240001, false},
        {20240100, false},  {10101, true},     {99991231, true},  {0, false},
        {100000101, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date(c.date).IsValid(), c.valid) << c.date;
    EXPECT_EQ(Date(29, 2, 2024).GetDate(), 20240229u);
    EXPECT_EQ(Date(20240229).GetDaysInMonth(), 29);
}

TEST(Date, ArithmeticAgreesWithChrono)
{
    using namespace std::chrono;
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        const sys_days base = sys_days(year(1601) / 1 / 1) + days(rng() % 200000);
        const year_month_day ymd(base);
        const Date d(uint16_t(unsigned(ymd.day())), uint16_t(unsigned(ymd.month())),
                     uint16_t(int(ymd.year())));
        ASSERT_TRUE(d.IsValid());
        const int delta = int(rng() % 20000) - 10000;
        const year_month_day moved(base + days(delta));
        const Date e = d + delta;
        EXPECT_EQ(e.GetYear(), int(moved.year()));
        EXPECT_EQ(e.GetMonth(), unsigned(moved.month()));
        EXPECT_EQ(e.GetDay(), unsigned(moved.day()));
        EXPECT_EQ(e - d, delta);
        // 0 = Monday.
        EXPECT_EQ(d.GetDayOfWeek(), (weekday(base).c_encoding() + 6) % 7);
    }
    EXPECT_EQ(Date(20240301).GetDayOfYear(), 61);
    EXPECT_EQ((Date(99991231) + 5).GetDate(), 99991231u); // clamped, still valid
    EXPECT_LT(Date(20231231), Date(20240101));
}

TEST(Time, FormsAndArithmetic)
{
    const Time t(9, 5, 7, 3);
    EXPECT_EQ(t.GetTime(), 9050703u);
    EXPECT_EQ(t.GetHour(), 9u);
    EXPECT_EQ(t.Get100Sec(), 3u);
    EXPECT_TRUE(t.IsValid());
    EXPECT_FALSE(Time(24000000).IsValid());
    EXPECT_FALSE(Time(9600000).IsValid());
    EXPECT_EQ((Time(23, 59, 59, 99) + Time(0, 0, 0, 1)).GetTime(),
              24000000u); // a duration may pass 24 h
    EXPECT_EQ((Time(1, 0) - Time(0, 0, 0, 1)).GetTime(), 595999u);
    EXPECT_EQ((Time(1, 0) - Time(2, 0)).GetTime(), 0u);
    EXPECT_LT(Time(9, 0), Time(10, 0));
    EXPECT_EQ(Time(0, 90).GetTime(), 1300000u); // minutes carry into hours

    const uint64_t start = Time::GetClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint64_t waited = Time::GetClock() - start;
    EXPECT_GE(waited, 4u);
    EXPECT_LT(waited, 100u);
    EXPECT_TRUE(Time::Now().IsValid());
}

TEST(International, CollationByLanguage)
{
    struct Case {
        LanguageType lang;
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {1031, "Äpfel", "Zebra", -1}, // German: Ä sorts with A
        {1053, "Äpple", "Zebra", 1},  // Swedish: Ä after Z
        {1035, "Äpple", "Zebra", 1},  // Finnish likewise
        {1030, "Aarhus", "Zebra", 1}, // Danish: aa is å, after z
        {1034, "chico", "cuna", 1},   // traditional Spanish: ch after c
        {3082, "chico", "cuna", -1},  // modern Spanish: no
        {1033, "apple", "Apple", -1}, // lower case first at equal letters
        {1033, "resume", "résumé", -1}, {1033, "a", "a", 0},
        {2055, "Äpfel", "Zebra", -1}, // Swiss German falls back to German rules
        {4103, "Äpfel", "Zebra", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(International(c.lang).Compare(c.a, c.b, 0, CHARSET_SYSTEM), c.expected)
            << c.lang << " " << c.a << " " << c.b;
    const International en(1033);
    EXPECT_EQ(en.Compare("apple", "APPLE", INTN_COMPARE_IGNORECASE), 0);
    EXPECT_NE(en.Compare("apple", "APPLE"), 0);
    // Invalid UTF-8 is compared, never a crash.
    EXPECT_NE(en.Compare("a\xFF", "a"), 2);
    International copy = en;
    EXPECT_EQ(copy.Compare("b", "a"), 1);
}

// The printable-ASCII shortcut, the sort keys and the 8-bit sets must all
// give the collator's own answers.
TEST(International, SortKeysCharSetsAndAsciiAgreeWithTheCollator)
{
    // Texts chosen to cross the places where byte order and collation part:
    // punctuation before letters, case, a contraction ("ch" in Czech and
    // traditional Spanish), Danish "aa", digits.
    const std::vector<std::string> texts = {
        "",         "_",   "-",  "libc", "libc-", "libc6", "LIBC",  "lib_c",
        "Libc-bin", "a b", "ab", "a-b",  "chico", "cuna",  "hotel", "Aarhus",
        "Zebra",    "zz",  "10", "9",    "~x",    "x~",    "A",     "a"};
    for (const LanguageType lang : {LanguageType(1033), LanguageType(1031), LanguageType(1029),
                                    LanguageType(1034), LanguageType(1030)}) {
        const International intl(lang);
        std::string ka, kb;
        for (const std::string& a : texts) {
            for (const std::string& b : texts) {
                for (const uint16_t flags : {uint16_t(0), INTN_COMPARE_IGNORECASE}) {
                    const int c = intl.Compare(a, b, flags);
                    // The same pair through UTF-16 (an 8-bit set takes that road).
                    EXPECT_EQ(intl.Compare(a, b, flags, CHARSET_ANSI), c) << lang << a << b;
                    intl.GetSortKey(a, ka, flags);
                    intl.GetSortKey(b, kb, flags);
                    const int k = ka.compare(kb);
                    EXPECT_EQ(k < 0 ? -1 : k > 0 ? 1 : 0, c) << lang << " " << a << " " << b;
                }
            }
        }
    }
    // An 8-bit text and its UTF-8 form are the same text.
    const International de(1031);
    EXPECT_EQ(de.Compare("M\xfcller", "Mxller", 0, CHARSET_ANSI), -1); // ü before x
    std::string k1, k2;
    de.GetSortKey("M\xfcller", k1, 0, CHARSET_ANSI);
    de.GetSortKey("M\xc3\xbcller", k2, 0, CHARSET_SYSTEM);
    EXPECT_EQ(k1, k2);
}

// Sort keys made without the collator for printable ASCII texts: in the
// collator's full order among themselves, turned back into its own keys, and
// refused for anything else (accents) or where the order is no per-character
// one (a contraction).
TEST(International, AsciiSortKeysKeepTheCollatorsOrder)
{
    const std::vector<std::string> texts = {
        "",     " ",   "  ",      "a",   "A",   "aA",    "Aa",    "AA",    "aa",    "ab",
        "a b",  "a-b", "a_b",     "a.b", "a,b", "ab ",   " ab",   "a1",    "a10",   "a9",
        "9",    "10",  "0",       "-1",  "+1",  "1.5",   "1,5",   "libc6", "libc-", "LIBC",
        "Libc", "lib", "library", "~x",  "x~",  "!",     "@",     "[",     "{",     "'",
        "\"",   "z",   "Z",       "zZ",  "Zz",  "hotel", "Hotel", "HOTEL", "h\x7e", "a\x7f"};
    struct Language {
        LanguageType lang;
        bool hasTable;
    };
    for (const Language l : {Language{1033, true}, Language{1031, true}, Language{1029, false}}) {
        const International intl(l.lang);
        std::string ka, kb, full;
        for (const std::string& a : texts) {
            const bool made = intl.GetAsciiSortKey(a, ka);
            if (a.find('\x7f') != std::string::npos || !l.hasTable) {
                EXPECT_FALSE(made) << l.lang << " " << a;
                continue;
            }
            ASSERT_TRUE(made) << l.lang << " " << a;
            ASSERT_TRUE(intl.GetSortKeyOfAscii(ka, full, CHARSET_IBMPC_437));
            std::string icu;
            intl.GetSortKey(a, icu);
            EXPECT_EQ(full, icu) << l.lang << " " << a;
            for (const std::string& b : texts) {
                if (!intl.GetAsciiSortKey(b, kb))
                    continue;
                const int k = ka.compare(kb);
                EXPECT_EQ(k < 0   ? -1
                          : k > 0 ? 1
                                  : 0,
                          intl.Compare(a, b))
                    << l.lang << " " << a << " " << b;
            }
        }
    }
    const International en(1033);
    std::string key = "kept";
    for (const char* text : {"r\xc3\xa9sum\xc3\xa9", "caf\xe9", "tab\there", "line\n"})
        EXPECT_FALSE(en.GetAsciiSortKey(text, key)) << text;
    EXPECT_EQ(key, "kept");
    EXPECT_FALSE(en.GetSortKeyOfAscii("no key", key));
}

TEST(International, Conventions)
{
    struct Case {
        LanguageType lang;
        DateOrder order;
        const char* dateSep;
        const char* decimal;
    };
    const Case cases[] = {
        {1033, MDY, "/", "."}, {1031, DMY, ".", ","}, {2057, DMY, "/", "."},
        {1036, DMY, "/", ","}, {1053, YMD, "-", ","},
    };
    for (const Case& c : cases) {
        const International i(c.lang);
        EXPECT_EQ(i.GetDateFormat(), c.order) << c.lang;
        EXPECT_EQ(i.GetDateSep(), c.dateSep) << c.lang;
        EXPECT_EQ(i.GetNumDecimalSep(), c.decimal) << c.lang;
    }
    EXPECT_EQ(International(1033).GetTimeSep(), ":");
    EXPECT_EQ(International(1031).GetNumThousandSep(), ".");
    const International both(1053, 1033);
    EXPECT_EQ(both.GetLanguage(), 1053);
    EXPECT_EQ(both.GetDateFormat(), MDY);
    EXPECT_EQ(International::GetLocaleName(2070), "pt_PT");
    EXPECT_EQ(International::GetLocaleName(9999), "");
}
