// SQL literal tools: quoting, LIKE, literals and date/number parsing.
#include "dbengine/core/ZdbTools.h"
#include "dbengine/core/ZdbLikePattern.h"
#include "dbengine/core/ZdbVariable.h"

#include <gtest/gtest.h>

using namespace qk;

TEST(ZdbTools, QuotationDoublesInnerQuotes)
{
    EXPECT_EQ(ZdbTools::SetQuotation("it's", "'", "''"), "'it''s'");
    EXPECT_EQ(ZdbTools::SetQuotation("", "'", "''"), "''");
    EXPECT_EQ(ZdbTools::SetQuotation("''", "'", "''"), "''''''");
    EXPECT_EQ(ZdbTools::SetQuotation("a\"b", "\"", "\"\""), "\"a\"\"b\"");
    EXPECT_EQ(ZdbTools::SetQuotation("x", "", ""), "x");
}

TEST(ZdbTools, Like)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"A%C", "abc", true},
        {"a%c", "ABC", true}, // case is ignored after a % too
        {"a%c", "abc", true},
        {"a_c", "ac", false},
        {"a_c", "abc", true},
        {"100\\%", "100%", true},
        {"100\\%", "1000", false},
        {"%", "", true},
        {"%", "anything", true},
        {"", "", true},
        {"", "x", false},
        {"%AAB", "aaab", true}, // needs backtracking
        {"%b%", "abc", true},
        {"a%", "b", false},
        {"_", "", false},
        {"a\\_c", "a_c", true},
        {"a\\_c", "abc", false},
        // A character, not a byte: "_" takes one whole UTF-8 sequence, and
        // letters beyond ASCII match either case.
        {"%P_rez%", "Jos\xc3\xa9 P\xc3\xa9rez <jp@x>", true},
        {"P__rez", "P\xc3\xa9rez", false},
        {"_", "\xe9\x99\xb3", true},
        {"%_\xe5\x80\xac)", "(\xe9\x99\xb3\xe6\x98\x8c\xe5\x80\xac)", true},
        {"%R\xc3\x96HL%", "Timo R\xc3\xb6hling", true},
        {"%r_hl_ng", "Timo R\xc3\xb6hling", true},
        {"a_%_b",
         "a\xc3\xa9"
         "b",
         false},
        {"a_%_b",
         "a\xc3\xa9\xc3\xa9"
         "b",
         true},
        {"%a%b%a%", "xxbxaxxbyya", true},
        {"%a%b%a%", "xxbxaxxbyy", false},
        {"%ab_d%", "abcabxd", true},
        {"%ab_d%", "abcabxab", false},
        {"%ab_d%", "xabab_dx", true},
        // ASCII texts are matched without a folded copy: fixed parts with
        // and without letters, in either case, up to the text's ends.
        {"%QT%", "libqt5-Core", true},
        {"%qt%", "LIBQT", true},
        {"%qt%", "q", false},
        {"%qt%", "libq t", false},
        {"%XYZ", "abcxyz", true},
        {"%1-2%", "v1-2", true},
        {"%1-2%", "v1_2", false},
        {"%q_T%", "aQxtb", true},
        {"%\xc3\xa9%", "e", false},     // a non-ASCII part never matches ASCII text
        {"%\xe2\x84\xaa%", "ok", true}, // the Kelvin sign folds to k
        {"%\xe2\x84\xaa%", "o\xc3\xa9k", true},
        // A pattern of ASCII parts without "_" matches any text in place:
        // around, between and next to other characters, undecodable bytes
        // included; "k" and "s" still meet the characters that fold to them.
        {"%qt%", "Gr\xc3\xbc\xc3\x9f qT5", true},
        {"%QT%", "\xc3\xa9q\xc3\xa9t", false},
        {"qt%", "\xc3\xa9qt", false},
        {"%qt", "qt\xc3\xa9", false},
        {"%qt", "\xc3qt", true},
        {"qt%", "\xc3qt", false},
        {"a%b",
         "a\xc3\xa9\xe9\x99\xb3"
         "B",
         true},
        {"%a%b%",
         "\xe9\x99\xb3"
         "b\xc3\xa9"
         "a",
         false},
        {"%ok", "o\xe2\x84\xaa", true},
        {"%S", "\xc5\xbf", true},
        {"%sk%", "x\xc5\xbf\xe2\x84\xaay", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZdbTools::Match(c.pattern, c.text, '\\'), c.match)
            << c.pattern << " / " << c.text;

    // In an 8-bit set a character is a byte, whatever UTF-8 would make of it.
    const ZdbLikePattern ansi("M_ller", 0, CHARSET_ANSI);
    EXPECT_TRUE(ansi.Matches("M\xfcller"));
    EXPECT_TRUE(ansi.Matches("M\xdcLLER"));
    EXPECT_FALSE(ansi.Matches("M\xc3\xbcller"));
    EXPECT_TRUE(ZdbLikePattern("M\xdc%", 0, CHARSET_ANSI).Matches("m\xfcller"));
    EXPECT_TRUE(ZdbLikePattern("%LLER", 0, CHARSET_ANSI).Matches("M\xfcller"));
    EXPECT_FALSE(ZdbLikePattern("%LLER", 0, CHARSET_ANSI).Matches("M\xfcllerx"));
}

// A fixed part with letters is searched sixteen places at a time: found at
// every place, in either case, across the sixteen-byte steps, and not taken
// from a first character too close to the end.
TEST(ZdbTools, LikeFindsALetterPartAtEveryPlace)
{
    const ZdbLikePattern pattern("%qt5%", 0, CHARSET_SYSTEM);
    for (size_t length = 0; length <= 40; ++length) {
        for (size_t at = 0; at + 3 <= length; ++at) {
            std::string text(length, 'q');
            text.replace(at, 3, at % 2 ? "QT5" : "qT5");
            EXPECT_TRUE(pattern.Matches(text)) << text;
            text[at + 2] = '6';
            EXPECT_FALSE(pattern.Matches(text)) << text;
        }
        std::string text(length, 'x');
        if (length >= 2)
            text.replace(length - 2, 2, "Qt"); // the part would run past the end
        EXPECT_FALSE(pattern.Matches(text)) << text;
    }
}

TEST(ZdbTools, Literals)
{
    ZdbVariable null;
    null.PutNull();
    for (ZdbDatabaseType t : {ZDB_TYPE_CHAR, ZDB_TYPE_INTEGER, ZDB_TYPE_DATE, ZDB_TYPE_BIT})
        EXPECT_EQ(ZdbTools::DBString(t, null, true), " NULL ");

    ZdbVariable v;
    v.PutString("O'Brien");
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_VARCHAR, v, true), "'O''Brien'");
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_VARCHAR, v, false), "O'Brien");
    v.PutString("x'); DROP TABLE t; --");
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_LONGVARCHAR, v, true), "'x''); DROP TABLE t; --'");

    v.PutLong(5);
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_BIT, v, true), "TRUE");
    v.PutLong(0);
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_BIT, v, true), "FALSE");

    v.PutDate(ZdbTools::DayNumber(2000, 1, 1) + 0.5);
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_DATE, v, true), "'2000/01/01'");
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_TIME, v, false), "12:00:00");
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_TIMESTAMP, v, true), "'2000/01/01 12:00:00'");
    EXPECT_EQ(ZdbTools::DayNumber(1900, 1, 1), 2.0);
    EXPECT_EQ(ZdbTools::DayNumber(2000, 1, 1), 36526.0);
}

TEST(ZdbTools, DatesAndNumbersFollowTheLocale)
{
    const International saved = ZdbTools::GetInternational();
    const bool savedOrder = ZdbTools::IsCodePointOrder();
    ZdbTools::SetInternational(International(LANGUAGE_GERMAN));

    ZdbVariable v;
    double d = 0;
    v.PutString("31.12.98 13:05");
    EXPECT_TRUE(ZdbTools::DBDateTime(d, ZDB_TYPE_VARCHAR, v));
    EXPECT_DOUBLE_EQ(d, ZdbTools::DayNumber(1998, 12, 31) + (13 * 3600 + 5 * 60) / 86400.0);

    v.PutString("31.13.98"); // no month 13: not a date
    EXPECT_FALSE(ZdbTools::DBDateTime(d, ZDB_TYPE_VARCHAR, v));
    EXPECT_EQ(d, 0.0);

    v.PutString("1998/12/31"); // year first whatever the locale
    EXPECT_TRUE(ZdbTools::DBDateTime(d, ZDB_TYPE_VARCHAR, v));
    EXPECT_DOUBLE_EQ(d, ZdbTools::DayNumber(1998, 12, 31));

    v.PutString("1/2");
    EXPECT_FALSE(ZdbTools::DBDateTime(d, ZDB_TYPE_VARCHAR, v));

    EXPECT_EQ(ZdbTools::DBDouble("1.234,5"), "1234.5");
    v.PutDouble(1234.5); // a number is already in C form
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_DOUBLE, v, true), "1234.5");
    v.PutString("1.234,5");
    EXPECT_EQ(ZdbTools::DBString(ZDB_TYPE_DOUBLE, v, true), "1234.5");
    ZdbTools::SetInternational(saved, savedOrder);

    v.PutString("12:30:15");
    EXPECT_FALSE(ZdbTools::DBTime(d, ZDB_TYPE_CHAR, v));
    EXPECT_DOUBLE_EQ(d, (12 * 3600 + 30 * 60 + 15) / 86400.0);

    const char* p = "12:30";
    EXPECT_EQ(GetNumber(p), 12);
    EXPECT_STREQ(p, "30");
    const char* q = "x1";
    EXPECT_EQ(GetNumber(q), 0);
    EXPECT_STREQ(q, "x1");
}
