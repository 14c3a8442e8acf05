// Header values of received mail: address lists, encoded words, dates.
#include "mail/MailHeader.h"

#include <gtest/gtest.h>

namespace qk {
namespace {

// Each row pairs a raw list with the addresses SplitAddresses must return. A comma splits the list
// only outside quotes, parenthesised comments and angle brackets. An escaped quote does not close
// a quoted string. An unclosed quote or a trailing backslash keeps the rest of the text in one
// address.
TEST(MailHeader, AddressListsSplitOnlyBetweenAddresses)
{
    // Entries that are empty or blank between commas yield no address, so a list of only blanks
    // and commas gives an empty vector.
    struct {
        const char* list;
        std::vector<String> addresses;
    } cases[] = {
        {"a@x, b@x", {"a@x", "b@x"}},
        {"\"Doe, J\" <j@x>,k@x", {"\"Doe, J\" <j@x>", "k@x"}},
        {"(team, all) t@x, <o,dd@x>", {"(team, all) t@x", "<o,dd@x>"}},
        {"\"a\\\",b\" <a@x>", {"\"a\\\",b\" <a@x>"}},
        {"\"open, quote <q@x>", {"\"open, quote <q@x>"}},
        {"x@y, \"ends in \\", {"x@y", "\"ends in \\"}},
        {" , ,", {}},
    };
    // The raw list is streamed into each failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(MailHeader::SplitAddresses(c.list), c.addresses) << c.list;
}

// DecodeWords accepts both B and Q encodings and charset names in either case. Whitespace between
// two adjacent encoded words is dropped, while whitespace before plain text is kept. An unknown
// charset, an unknown encoding letter or a missing terminator leaves the whole word exactly as
// written.
TEST(MailHeader, EncodedWords)
{
    struct {
        const char* raw;
        const char* decoded;
    } cases[] = {
        {"=?UTF-8?B?R3LDvMOfZQ==?=", "Grüße"},
        {"=?iso-8859-1?q?caf=E9_au_lait?=", "café au lait"},
        {"=?utf-8?q?a?= =?utf-8?q?b?= c", "ab c"},
        {"plain =?bogus-set?q?x?= text", "plain =?bogus-set?q?x?= text"},
        {"=?utf-8?x?broken?=", "=?utf-8?x?broken?="},
        {"=?utf-8?q?unterminated", "=?utf-8?q?unterminated"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailHeader::DecodeWords(c.raw), c.decoded) << c.raw;
    // EncodeText turns each CR and each LF into its own space, so the CR LF pair becomes two
    // spaces. The round trip that follows shows that a trailing newline likewise comes back as one
    // space.
    EXPECT_EQ(MailHeader::EncodeText("a\r\nb"), "a  b");
    EXPECT_EQ(MailHeader::DecodeWords(MailHeader::EncodeText("Grüße\n")), "Grüße ");
}

// Written back, a display name is quoted where it must be, so the text reads
// back as the one address it was.
TEST(MailHeader, AddressesWrittenBackKeepTheirNames)
{
    // FormatAddress decodes an encoded display name. It drops quotes that are not needed, adds
    // them when the name holds a comma or a period, and keeps escaped quotes. CR and LF in a
    // decoded name become spaces, so a "Bcc:" smuggled in by encoding stays inside the quoted
    // name. An address given only in angle brackets comes out bare, and a bare address with a
    // parenthesised comment passes unchanged.
    struct {
        const char* raw;
        const char* text;
    } cases[] = {
        {"=?utf-8?B?TydCcmllbiwgUGF0?= <pat@example.ie>", "\"O'Brien, Pat\" <pat@example.ie>"},
        {"Ann Example <ann@x>", "Ann Example <ann@x>"},
        {"\"Ann Example\" <ann@x>", "Ann Example <ann@x>"},
        {"\"say \\\"hi\\\"\" <q@x>", "\"say \\\"hi\\\"\" <q@x>"},
        {"J. R. Smith <jrs@x>", "\"J. R. Smith\" <jrs@x>"},
        {"=?utf-8?Q?a=0D=0ABcc:_b?= <a@x>", "\"a  Bcc: b\" <a@x>"},
        {"<only@x>", "only@x"},
        {"bare@x (Bare Name)", "bare@x (Bare Name)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailHeader::FormatAddress(c.raw), c.text) << c.raw;
}

TEST(MailHeader, DatesAndFolding)
{
    // Setting the time zone to UTC keeps ParseDate's conversion and FormatDate's +0000 offset
    // independent of the machine's zone. The variable is removed again at the end of the test.
    setenv("TZ", "UTC", 1);
    tzset();
    Date d;
    Time t;
    // ParseDate converts the time to UTC, so 10:30:05 at +0100 becomes 09:30:05.
    ASSERT_TRUE(MailHeader::ParseDate("Tue, 15 Dec 2026 10:30:05 +0100", d, t));
    EXPECT_EQ(d.GetDate(), 20261215u);
    EXPECT_EQ(t, Time(9, 30, 5));
    // A two-digit year 70 is read as 1970 and seconds are optional. A -0130 offset adds one hour
    // thirty, giving 01:30.
    ASSERT_TRUE(MailHeader::ParseDate("1 Jan 70 00:00 -0130", d, t));
    EXPECT_EQ(d.GetDate(), 19700101u);
    EXPECT_EQ(t, Time(1, 30));
    // Four inputs are rejected: an empty string, text that is no date, day 32 and an unknown month
    // name.
    for (const char* bad : {"", "yesterday", "32 Dec 2026 10:00:00 +0000", "1 Foo 2026 1:2:3"})
        EXPECT_FALSE(MailHeader::ParseDate(bad, d, t)) << bad;
    EXPECT_EQ(MailHeader::FormatDate(Date(20261215), Time(10, 30, 5)),
              "Tue, 15 Dec 2026 10:30:05 +0000");

    MailHeader h;
    // Parse consumes the header and the blank line that ends it, so it returns the message size
    // less the four bytes of "body". The folded "\r\n\ttwo" line joins its field as "one two". Get
    // ignores case and returns the first of the two Subject fields, while Fields keeps all three
    // fields, the duplicate included.
    std::string message = "Subject: one\r\n\ttwo\r\nX-A: 1\r\nsubject: later\r\n\r\nbody";
    EXPECT_EQ(h.Parse(message), message.size() - 4);
    EXPECT_EQ(h.Get("SUBJECT"), "one two");
    EXPECT_EQ(h.Fields().size(), 3u);
    unsetenv("TZ");
    tzset();
}

} // namespace
} // namespace qk
