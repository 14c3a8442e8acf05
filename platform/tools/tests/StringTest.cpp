// Tests of the String helpers: case, tokens, replace, trim and numbers.
#include "platform/tools/String.h"

#include <gtest/gtest.h>

using qk::String;

TEST(String, CaseConversionCoversUnicode)
{
    EXPECT_EQ(String("abc-Zä").Upper(), "ABC-ZÄ");
    EXPECT_EQ(String("ÉCOLE Mix").Lower(), "école mix");
    EXPECT_EQ(String("Straße").ICompare("STRASSE"), 0);
    EXPECT_LT(String("apple").ICompare("Banana"), 0);
    EXPECT_GT(String("b").ICompare("A"), 0);
    EXPECT_LT(String("ab").ICompare("ABC"), 0);
    // Invalid UTF-8 is read, not rejected.
    EXPECT_NO_FATAL_FAILURE((void)String("\xff\xfe").Upper());
}

TEST(String, TokensAndReplace)
{
    const String s("a;bb;;c");
    EXPECT_EQ(s.GetTokenCount(';'), 4u);
    EXPECT_EQ(s.GetToken(0, ';'), "a");
    EXPECT_EQ(s.GetToken(1, ';'), "bb");
    EXPECT_EQ(s.GetToken(2, ';'), "");
    EXPECT_EQ(s.GetToken(3, ';'), "c");
    EXPECT_EQ(s.GetToken(9, ';'), "");
    EXPECT_EQ(String().GetTokenCount(';'), 0u);

    String r("XX/pXX/XX");
    EXPECT_EQ(r.SearchAndReplace("XX", "de"), 0u);
    EXPECT_EQ(r, "de/pXX/XX");
    EXPECT_EQ(r.SearchAndReplaceAll("XX", "XXX"), 2u);
    EXPECT_EQ(r, "de/pXXX/XXX");
    EXPECT_EQ(r.SearchAndReplaceAll("", "y"), 0u);
    EXPECT_EQ(r.Search("zz"), String::STRING_NOTFOUND);
}

TEST(String, Trim)
{
    EXPECT_EQ(String("  a b  ").EraseLeadingAndTrailingChars(), "a b");
    EXPECT_EQ(String("----").EraseLeadingChars('-'), "");
    EXPECT_EQ(String("----").EraseTrailingChars('-'), "");
    EXPECT_EQ(String("x--").EraseTrailingChars('-'), "x");
}

TEST(String, NumberConversion)
{
    struct Case {
        const char* text;
        int32_t i32;
        uint32_t u32;
        uint16_t u16;
        bool numeric;
    };
    const Case cases[] = {
        {"42", 42, 42, 42, true},
        {"  -7x", -7, 0, 0, false},
        {"+15", 15, 15, 15, true},
        {"", 0, 0, 0, false},
        {"abc", 0, 0, 0, false},
        {"99999999999", INT32_MAX, UINT32_MAX, UINT16_MAX, true},
        {"-99999999999", INT32_MIN, 0, 0, true},
        {"70000", 70000, 70000, UINT16_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).ToInt32(), c.i32);
        EXPECT_EQ(String(c.text).ToUInt32(), c.u32);
        EXPECT_EQ(String(c.text).ToUInt16(), c.u16);
        EXPECT_EQ(String(c.text).IsNumeric(), c.numeric);
    }
    EXPECT_EQ(String("-9223372036854775808").ToInt64(), INT64_MIN);
    EXPECT_DOUBLE_EQ(String("3.25").ToDouble(), 3.25);
    EXPECT_EQ(String::CreateFromInt64(-12), "-12");
}
