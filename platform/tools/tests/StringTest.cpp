// Tests of the String helpers: case, tokens, replace, trim and numbers.
#include "platform/tools/String.h"

#include <gtest/gtest.h>

using qk::String;

// Upper and Lower must map letters outside ASCII (ä to Ä, É to é). ICompare folds "ß" to "SS", so
// "Straße" equals "STRASSE". Its order ignores case: "apple" sorts before "Banana", although 'B'
// comes before 'a' as a byte.
TEST(String, CaseConversionCoversUnicode)
{
    EXPECT_EQ(String("abc-Zä").Upper(), "ABC-ZÄ");
    EXPECT_EQ(String("ÉCOLE Mix").Lower(), "école mix");
    EXPECT_EQ(String("Straße").ICompare("STRASSE"), 0);
    EXPECT_LT(String("apple").ICompare("Banana"), 0);
    EXPECT_GT(String("b").ICompare("A"), 0);
    // A proper prefix compares less than the longer string.
    EXPECT_LT(String("ab").ICompare("ABC"), 0);
    // Each pair checks that ICompare reports equality exactly when the two FoldCase results are
    // equal, for equal and unequal pairs alike, so "Ä" and "A" must stay distinct.
    const std::pair<const char*, const char*> pairs[] = {
        {"Straße", "STRASSE"}, {"Key", "kEY"}, {"Ä", "ä"}, {"a", "b"}, {"ab", "abc"}, {"Ä", "A"}};
    for (const auto& [x, y] : pairs)
        EXPECT_EQ(String(x).FoldCase() == String(y).FoldCase(), String(x).ICompare(y) == 0)
            << x << " " << y;
    // Invalid UTF-8 is read, not rejected.
    EXPECT_NO_FATAL_FAILURE((void)String("\xff\xfe").Upper());
}

TEST(String, TokensAndReplace)
{
    // Three separators give four tokens, and the doubled ";;" makes the third token empty.
    const String s("a;bb;;c");
    EXPECT_EQ(s.GetTokenCount(';'), 4u);
    EXPECT_EQ(s.GetToken(0, ';'), "a");
    EXPECT_EQ(s.GetToken(1, ';'), "bb");
    EXPECT_EQ(s.GetToken(2, ';'), "");
    EXPECT_EQ(s.GetToken(3, ';'), "c");
    // An index past the last token answers an empty string rather than failing.
    EXPECT_EQ(s.GetToken(9, ';'), "");
    // An empty string counts zero tokens rather than one empty token.
    EXPECT_EQ(String().GetTokenCount(';'), 0u);
    // SplitTokens must agree with GetTokenCount and with GetToken at every index, including
    // leading, trailing and doubled separators.
    for (const String& text : {s, String(";"), String("x"), String(";;a;")}) {
        const auto tokens = qk::SplitTokens(text, ';');
        // ASSERT ends the test when the sizes differ, so the loop below never indexes past the
        // vector.
        ASSERT_EQ(tokens.size(), text.GetTokenCount(';')) << text;
        for (size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(tokens[i], text.GetToken(i, ';')) << text << " " << i;
    }
    EXPECT_TRUE(qk::SplitTokens("", ';').empty());

    String r("XX/pXX/XX");
    // Only the first match is replaced, and its position, 0, is returned.
    EXPECT_EQ(r.SearchAndReplace("XX", "de"), 0u);
    EXPECT_EQ(r, "de/pXX/XX");
    // The answer is the number of replacements. Replacing "XX" by "XXX" stops after 2, so the
    // search resumes past each inserted text instead of matching inside it.
    EXPECT_EQ(r.SearchAndReplaceAll("XX", "XXX"), 2u);
    EXPECT_EQ(r, "de/pXXX/XXX");
    // An empty search text replaces nothing and returns 0.
    EXPECT_EQ(r.SearchAndReplaceAll("", "y"), 0u);
    EXPECT_EQ(r.Search("zz"), String::STRING_NOTFOUND);
}

TEST(String, Trim)
{
    // The default trims spaces on both ends and keeps the inner one. A string made only of the
    // trimmed character becomes empty.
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
    // For "  -7x", leading spaces and trailing junk still give -7 from ToInt32, but the unsigned
    // results are 0 and IsNumeric is false. Out-of-range values clamp to each type's limits:
    // "70000" stays 70000 in 32 bits but becomes 65535 as uint16.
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
        // Labels every failure in this pass with the row's text.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(String(c.text).ToInt32(), c.i32);
        EXPECT_EQ(String(c.text).ToUInt32(), c.u32);
        EXPECT_EQ(String(c.text).ToUInt16(), c.u16);
        EXPECT_EQ(String(c.text).IsNumeric(), c.numeric);
    }
    // INT64_MIN has a larger magnitude than INT64_MAX, so this checks that the most negative value
    // parses exactly.
    EXPECT_EQ(String("-9223372036854775808").ToInt64(), INT64_MIN);
    EXPECT_DOUBLE_EQ(String("3.25").ToDouble(), 3.25);
    EXPECT_EQ(String::CreateFromInt64(-12), "-12");
}

TEST(TextHelpers, TrimBySetOrPredicate)
{
    struct Case {
        std::string_view in;
        std::string_view chars;
        std::string_view out;
    };
    // Only characters in the given set are removed. "\r\n x" survives BLANKS whole, yet WHITESPACE
    // strips CR, LF, FF and VT. All-blank and empty inputs both give "".
    const Case cases[] = {
        {" \t a b \t ", qk::BLANKS, "a b"}, {"\r\n x\f\v", qk::WHITESPACE, "x"},
        {"\r\n x", qk::BLANKS, "\r\n x"},   {"  12 ", " ", "12"},
        {" \t ", qk::BLANKS, ""},           {"", qk::BLANKS, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qk::Trim(c.in, c.chars), c.out) << c.in;
    // Bytes above 0x7F are never taken for control characters.
    EXPECT_EQ(qk::TrimIf("\x01(\xC3\xA4)\x20",
                         [](unsigned char c) { return c <= 32 || c == '(' || c == ')'; }),
              "\xC3\xA4");
}

TEST(TextHelpers, HexDigitsBothWays)
{
    // The first 16 characters map to their index; uppercase A–F sit at positions 16–21 and map to
    // i − 6, that is 10–15.
    const std::string_view digits = "0123456789abcdefABCDEF";
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(qk::HexDigitValue(digits[i]), i < 16 ? int(i) : int(i) - 6) << digits[i];
    // The explicit length 8 keeps the trailing NUL in the view. The neighbours of each digit
    // range, 'g'/'G', 0xFF and NUL must all answer -1.
    for (char c : std::string_view("gG/:@`\xFF\0", 8))
        EXPECT_EQ(qk::HexDigitValue(c), -1) << int(c);
    // Each byte becomes two uppercase digits, embedded NUL included; HexCase::LOWER switches the
    // case.
    EXPECT_EQ(qk::ToHex(std::string_view("\x00\x7F\xAB\xFF", 4)), "007FABFF");
    EXPECT_EQ(qk::ToHex("\xAB", qk::HexCase::LOWER), "ab");
    std::string out = "%";
    // Appends to the existing text and pads 0x0A to two digits.
    qk::AppendHex(out, 0x0A);
    EXPECT_EQ(out, "%0A");
}

TEST(TextHelpers, AsciiCaseLeavesOtherBytesAlone)
{
    // Only ASCII letters change; multi-byte UTF-8 letters such as Ä and ß pass through untouched.
    EXPECT_EQ(qk::AsciiLower("HeLLo Ä-Z"), "hello Ä-z");
    EXPECT_EQ(qk::AsciiUpper("straße@"), "STRAßE@");
    EXPECT_TRUE(qk::AsciiEqualsIgnoreCase("Colgroup", "COLGROUP"));
    EXPECT_FALSE(qk::AsciiEqualsIgnoreCase("col", "colgroup"));
    EXPECT_FALSE(qk::AsciiEqualsIgnoreCase("Ä", "ä")); // not ASCII: compared as bytes
    EXPECT_FALSE(qk::AsciiEqualsIgnoreCase("@", "`")); // 0x40 / 0x60 are no letters
    EXPECT_TRUE(qk::AsciiStartsWithIgnoreCase("PopupWindow", "popup"));
    // An empty prefix matches any text; a prefix longer than the text never matches.
    EXPECT_TRUE(qk::AsciiStartsWithIgnoreCase("x", ""));
    EXPECT_FALSE(qk::AsciiStartsWithIgnoreCase("Pop", "popup"));
}
