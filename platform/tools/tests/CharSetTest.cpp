// Tests of the character-set tables and conversions, checked against
// Python's codecs as an independent reading of the same code pages.
#include "platform/tools/CharSet.h"
#include "platform/tools/AsciiCollation.h"
#include "platform/tools/MimeCharset.h"
#include "platform/tools/testing/RunProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace qk;

namespace {

struct SetName {
    CharSet cs;
    const char* pythonCodec;
};
const SetName SETS[] = {
    {CHARSET_ANSI, "cp1252"},     {CHARSET_MAC, "mac_roman"},   {CHARSET_IBMPC_437, "cp437"},
    {CHARSET_IBMPC_850, "cp850"}, {CHARSET_IBMPC_860, "cp860"}, {CHARSET_IBMPC_861, "cp861"},
    {CHARSET_IBMPC_863, "cp863"}, {CHARSET_IBMPC_865, "cp865"},
};

// Python's decoding of bytes 0..255: one line per byte, the UTF-8 in hex, or
// "-" when the codec leaves the byte undefined.
std::vector<std::string> pythonTable(const char* codec)
{
    const std::string output =
        qk::test::RunProgram(
            {"/usr/bin/python3", "-c",
             "import sys\n"
             "for b in range(256):\n"
             "    try: print(bytes([b]).decode(sys.argv[1]).encode('utf-8').hex())\n"
             "    except UnicodeDecodeError: print('-')\n",
             codec})
            .output;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

} // namespace

TEST(CharSet, EveryByteDecodesLikePython)
{
    for (const SetName& set : SETS) {
        const std::vector<std::string> expected = pythonTable(set.pythonCodec);
        ASSERT_EQ(expected.size(), 256u) << set.pythonCodec;
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, char(b));
            const String ours = ConvertToUtf8(one, set.cs);
            if (expected[b] == "-") {
                EXPECT_EQ(ours, "?") << set.pythonCodec << " byte " << b;
                continue;
            }
            EXPECT_EQ(ToHex(ours, HexCase::LOWER), expected[b]) << set.pythonCodec << " byte " << b;
            // ...and every defined byte comes back unchanged.
            EXPECT_EQ(ConvertFromUtf8(ours, set.cs), one) << set.pythonCodec << " byte " << b;
        }
    }
}

TEST(CharSet, KnownMappingsAndUnmappableCharacters)
{
    EXPECT_EQ(ConvertFromUtf8("\xE2\x82\xAC", CHARSET_ANSI), "\x80"); // U+20AC
    EXPECT_EQ(ConvertToUtf8("\x80", CHARSET_ANSI), "\xE2\x82\xAC");
    EXPECT_EQ(ConvertFromUtf8("Grüße", CHARSET_ANSI), "Gr\xFC\xDF"
                                                      "e");
    EXPECT_EQ(ConvertFromUtf8("Grüße", CHARSET_IBMPC_850), "Gr\x81\xE1"
                                                           "e");
    EXPECT_EQ(ConvertFromUtf8("é", CHARSET_MAC), "\x8E");
    // A snowman and a CJK character fit no 8-bit set: one "?" each.
    for (const SetName& set : SETS)
        EXPECT_EQ(ConvertFromUtf8("a\xE2\x98\x83\xE4\xB8\xAD"
                                  "b",
                                  set.cs),
                  "a??b")
            << set.pythonCodec;
    // The system set is UTF-8 and passes text through.
    EXPECT_EQ(ConvertFromUtf8("Grüße ☃", CHARSET_SYSTEM), "Grüße ☃");
    EXPECT_EQ(ConvertToUtf8("Grüße ☃", CHARSET_SYSTEM), "Grüße ☃");
    EXPECT_EQ(GetSystemCharSet(), CHARSET_SYSTEM);
    // Between two 8-bit sets: ANSI ü (FC) is 81 in code page 850, € has no place there.
    EXPECT_EQ(String("\xFC\x80").Convert(CHARSET_ANSI, CHARSET_IBMPC_850), "\x81?");
}

TEST(CharSet, InvalidUtf8BecomesQuestionMarks)
{
    struct Case {
        const char* in;
        const char* ansi;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         "a?b"},
        {"\xC3", "?"},                // truncated two-byte sequence at the end
        {"\xC3(", "?("},              // lead byte followed by a non-continuation
        {"\xC0\xAF", "??"},           // overlong "/"
        {"\xED\xA0\x80", "???"},      // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"}, // past U+10FFFF
        {"\x80\x80", "??"},           // stray continuation bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvertFromUtf8(c.in, CHARSET_ANSI), c.ansi) << ToHex(c.in);
        EXPECT_EQ(ConvertFromUtf8(c.in, CHARSET_SYSTEM), c.ansi) << ToHex(c.in);
        EXPECT_EQ(ConvertToUtf8(c.in, CHARSET_SYSTEM), c.ansi) << ToHex(c.in);
    }
}

TEST(CharSet, NamesAndUnknownNumbers)
{
    EXPECT_STREQ(CharSetName(CHARSET_ANSI), "WINDOWS-1252");
    EXPECT_STREQ(CharSetName(CHARSET_IBMPC_865), "CP865");
    EXPECT_STREQ(CharSetName(CharSet(77)), "UTF-8");
    EXPECT_TRUE(IsKnownCharSet(9));
    EXPECT_FALSE(IsKnownCharSet(10));
    // An unknown number converts like the system set instead of failing.
    EXPECT_EQ(ConvertFromUtf8("ü\xFF", CharSet(77)), "ü?");
}

// IsPrintable looks at eight bytes at a time with overlapping loads: every
// byte value at every place of texts of 0 to 20 bytes must count.
TEST(CharSet, PrintableAsciiCheckSeesEveryByte)
{
    for (size_t length = 0; length <= 20; ++length) {
        const std::string plain(length, 'a');
        EXPECT_TRUE(AsciiCollation::IsPrintable(plain)) << length;
        for (size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = plain;
                text[at] = char(byte);
                EXPECT_EQ(AsciiCollation::IsPrintable(text), byte >= 0x20 && byte <= 0x7E)
                    << length << " " << at << " " << byte;
            }
        }
    }
}

// Mail charset labels: how they are matched, what is refused, and that
// conversions never give invalid UTF-8.
TEST(MimeCharset, LabelsConversionAndRawText)
{
    const struct {
        const char* label;
        const char* name; // "" for refused
    } labels[] = {
        {"ISO-8859-1", "WINDOWS-1252"},
        {" \"iso-8859-1\" ", "WINDOWS-1252"},
        {"Latin1", "WINDOWS-1252"},
        {"us-ascii", "WINDOWS-1252"},
        {"us-ascii*en", "WINDOWS-1252"},
        {"KOI8-R", "koi8-r"},
        {"\"Shift_JIS\"", "shift_jis"},
        {"utf-8//IGNORE", ""},
        {"x-made-up-42", ""},
        {"", ""},
        {"\"\"", ""},
    };
    for (const auto& l : labels)
        EXPECT_EQ(MimeCharset::IconvName(l.label), l.name) << l.label;

    const struct {
        const char* label;
        std::string bytes, text;
    } texts[] = {
        {"iso-8859-1",
         "\x93"
         "caf\xe9\x94",
         "\u201c"
         "caf\u00e9\u201d"},
        {"ISO-8859-15", "5 \xa4", "5 \u20ac"},
        {"utf-8",
         "a\xff"
         "b\xc3",
         "a\uFFFD"
         "b\uFFFD"}, // a stray byte, a cut sequence
        {"shift_jis", "\x93\xfa\x96\x7b", "\u65e5\u672c"},
        {"windows-1252", "\x81", "\uFFFD"}, // a byte the set leaves undefined
    };
    for (const auto& t : texts) {
        String out;
        ASSERT_TRUE(MimeCharset::ToUtf8(t.label, t.bytes, out)) << t.label;
        EXPECT_EQ(out, t.text) << t.label;
    }
    String out = "stale";
    EXPECT_FALSE(MimeCharset::ToUtf8("x-made-up", "abc", out));
    EXPECT_EQ(out, "");

    EXPECT_EQ(MimeCharset::Decode8Bit("Gr\xc3\xbc\xc3\x9f"
                                      "e"),
              "Gr\u00fc\u00df"
              "e");
    EXPECT_EQ(MimeCharset::Decode8Bit("Caf\xe9 \x93q\x94"), "Caf\u00e9 \u201cq\u201d");

    EXPECT_EQ(MimeCharset::CharsetParam("text/plain; charset=ISO-8859-1"), "ISO-8859-1");
    EXPECT_EQ(MimeCharset::CharsetParam("text/plain; name=\"a;charset=x\"; CHARSET = \"koi8-r\""),
              "koi8-r");
    EXPECT_EQ(MimeCharset::CharsetParam("text/plain"), "");
}
