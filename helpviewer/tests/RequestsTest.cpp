// The viewer's command line and the help request data, as tables of cases.
#include "helpviewer/HelpCommandLine.h"
#include "helpviewer/HelpRequestData.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::viewer;
using Mode = HelpCommandLine::Mode;

// The first parameter is always taken as the file and the second as the topic, whatever they look
// like. The mode comes from the first switch found in any position, matched without regard to
// case. "/EMBEDDING" must match exactly, and any switch starting "/Download" takes the text after
// its first '=' as the URL.
TEST(HelpCommandLineTest, ScansSwitchesFileAndTopic)
{
    struct Case {
        std::vector<String> params;
        Mode mode;
        const char* url;
        const char* file; // null: none
        const char* topic;
    } cases[] = {
        {{}, Mode::NORMAL, "", nullptr, nullptr},
        {{"x.qkh", "1234"}, Mode::NORMAL, "", "x.qkh", "1234"},
        {{"x.qkh", "Index"}, Mode::NORMAL, "", "x.qkh", "Index"},
        // The help file is always the first parameter, switch or not.
        {{"/CONVERT", "x.hlp"}, Mode::CONVERT, "", "/CONVERT", "x.hlp"},
        {{"x.hlp", "/convert"}, Mode::CONVERT, "", "x.hlp", "/convert"},
        // Only the first switch counts.
        {{"x.hlp", "/CONVERT", "/EMBEDDING"}, Mode::CONVERT, "", "x.hlp", "/CONVERT"},
        {{"/embedding"}, Mode::EMBEDDING, "", "/embedding", nullptr},
        {{"/EMBEDDINGX"}, Mode::NORMAL, "", "/EMBEDDINGX", nullptr},
        {{"/Download=ftp://h/u/"}, Mode::DOWNLOAD, "ftp://h/u/", "/Download=ftp://h/u/", nullptr},
        {{"/downloadNOW=a=b"}, Mode::DOWNLOAD, "a=b", "/downloadNOW=a=b", nullptr},
        // Nothing behind "=": a normal start with the switch as the file;
        // the scan still ended there.
        {{"/Download=", "/CONVERT"}, Mode::NORMAL, "", "/Download=", "/CONVERT"},
        {{"/Downloa=x"}, Mode::NORMAL, "", "/Downloa=x", nullptr},
    };
    // Each field of the scan result is checked on its own, so one failure shows which part
    // differs.
    for (const Case& c : cases) {
        const HelpCommandLine cl = HelpCommandLine::Scan(c.params);
        // The first parameter labels each failure, or "(none)" for an empty list.
        const std::string where = c.params.empty() ? "(none)" : c.params[0];
        EXPECT_EQ(cl.mode, c.mode) << where;
        EXPECT_EQ(cl.downloadUrl, c.url) << where;
        EXPECT_EQ(cl.hasFile, c.file != nullptr) << where;
        EXPECT_EQ(cl.file, c.file ? c.file : "") << where;
        EXPECT_EQ(cl.hasTopic, c.topic != nullptr) << where;
        EXPECT_EQ(cl.topic, c.topic ? c.topic : "") << where;
    }
}

// The cases show the layout: a length byte and that many bytes for the file, the same for the
// topic, then two bytes whose second holds the open flag in bit 0. A length past the end takes
// what is left. For "\x05a.qkh\x04" "1234\x00\x01", this gives a.qkh, 1234 and the flag set; for
// "\xff\xfe", 0xfe has bit 0 clear.
TEST(HelpRequestDataTest, ReadsTruncatedAndOversizedData)
{
    using namespace std::string_literals;
    struct Case {
        std::string data;
        const char* file;
        const char* topic;
        bool openFlag;
    } cases[] = {
        {"\x05"
         "a.qkh"
         "\x04"
         "1234",
         "a.qkh", "1234", false},
        {"\x05"
         "a.qkh"
         "\x04"
         "1234"
         "\x00"s,
         "a.qkh", "1234", false}, // ignored byte only
        {"\x05"
         "a.qkh"
         "\x04"
         "1234"
         "\x00\x01"s,
         "a.qkh", "1234", true},
        {"\x05"
         "a.qkh"
         "\x04"
         "1234"
         "\xff\xfe"s,
         "a.qkh", "1234", false}, // bit 0 only
        {"\x05"
         "a.qkh"
         "\x04"
         "1234"
         "\x00\x03"
         "trailing"s,
         "a.qkh", "1234", true},
        {"", "", "", false},
        {"\x09"
         "a.q",
         "a.q", "", false}, // file length past the end
        {"\x05"
         "a.qkh",
         "a.qkh", "", false}, // topic length byte missing
        {"\x05"
         "a.qkh"
         "\x10"
         "12",
         "a.qkh", "12", false}, // topic cut
        {"\xff"
         "x"
         "\x01"
         "y",
         "x\x01y", "", false},
        {"\x00\x00\x00\x01"s, "", "", true},
    };
    // The data streamed on failure shows which case broke, even with its control bytes.
    for (const Case& c : cases) {
        const HelpRequestData r = HelpRequestData::Read(c.data);
        EXPECT_EQ(r.file, c.file) << c.data;
        EXPECT_EQ(r.topic, c.topic) << c.data;
        EXPECT_EQ(r.openFlag, c.openFlag) << c.data;
    }
}

// Make writes what Read reads back. Each part has a one-byte length, so a part of 256 bytes gives
// an empty result, while 255 for both parts is still accepted.
TEST(HelpRequestDataTest, MakeReadsBackAndRefusesLongParts)
{
    const auto data = HelpRequestData::Make("/h/demo.qkh", "Index", true);
    ASSERT_TRUE(data);
    const HelpRequestData r = HelpRequestData::Read(*data);
    EXPECT_EQ(r.file, "/h/demo.qkh");
    EXPECT_EQ(r.topic, "Index");
    EXPECT_TRUE(r.openFlag);
    EXPECT_FALSE(HelpRequestData::Make(std::string(256, 'f'), "1"));
    EXPECT_TRUE(HelpRequestData::Make(std::string(255, 'f'), std::string(255, 't')));
}
