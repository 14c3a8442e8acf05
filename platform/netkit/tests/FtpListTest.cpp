// FTP listings: pyftpdlib's real LIST and MLSD output read into file
// entries, and the lines where listings differ or turn hostile.
#include "LocalServer.h"

#include "platform/netkit/FtpListParser.h"
#include "platform/tools/testing/TempDir.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace qk;
using netkit::FtpListParser;
using netkit_test::LocalServer;

namespace {

size_t Append(char* data, size_t size, size_t count, void* out)
{
    // libcurl calls this with size*count new bytes. Returning that same count tells curl every
    // byte was taken; any other count would end the transfer with an error.
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

std::string Listing(uint16_t port, const char* command)
{
    std::string out;
    CURL* h = curl_easy_init();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // On a directory URL, this sends the given command (LIST or MLSD) in place of libcurl's
    // default listing command.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, command);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Append);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &out);
    // An empty proxy string makes libcurl ignore any proxy set in the environment, so the request
    // goes straight to loopback.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_cleanup(h);
    // Any curl failure yields an empty string, which the test then rejects.
    return rc == CURLE_OK ? out : "";
}

TEST(FtpListTest, ReadsWhatPyftpdlibLists)
{
    qk::test::TempDir dir;
    dir.Write("a.zip", std::string(1234, 'z'));
    dir.Write("with space.txt", "x");
    std::filesystem::create_directory(dir.Path() + "/sub");
    LocalServer server({"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "{port}", "-d", dir.Path()});
    ASSERT_TRUE(server.IsRunning());
    for (const char* command : {"LIST", "MLSD"}) {
        SCOPED_TRACE(command);
        const std::string text = Listing(server.Port(), command);
        ASSERT_FALSE(text.empty());
        const INetFileInfoList list =
            FtpListParser::ParseListing(text, std::string(command) == "MLSD");
        // Entries are keyed by name because the two commands may list files in different orders.
        std::map<std::string, const INetFileInfo*> byName;
        for (size_t i = 0; i < list.Count(); ++i)
            byName[list.GetObject(i)->name] = list.GetObject(i);
        // Exactly three entries shows that nothing beyond the three made here was turned into an
        // entry.
        ASSERT_EQ(byName.size(), 3u) << text;
        ASSERT_TRUE(byName.count("a.zip") && byName.count("sub") && byName.count("with space.txt"));
        EXPECT_EQ(byName["a.zip"]->size, 1234u);
        EXPECT_EQ(byName["a.zip"]->attributes, INETFILE_FILE);
        EXPECT_EQ(byName["sub"]->attributes, INETFILE_DIRECTORY);
        // A month above zero shows the date was read, not left at zero.
        EXPECT_GT(byName["a.zip"]->month, 0u);
    }
}

TEST(FtpListTest, LinesOfEveryKind)
{
    struct Case {
        bool mlsd;
        std::string line;
        const char* name; // null: no entry
        uint32_t size;
        uint16_t attributes;
    };
    // A null name means the line must give no entry. The cases cover the summary line, "..", a
    // path that climbs out, and a device node. The 99999999999 size is held at 0xFFFFFFFF, and
    // MLSD facts match in any case ("Type=DIR").
    const Case cases[] = {
        {false, "-rw-r--r--   1 ftp ftp  99 Dec 14 10:20 two  spaces", "two  spaces", 99,
         INETFILE_FILE},
        {false, "lrwxrwxrwx 1 o g 5 Dec 14 2025 link -> a.zip", "link", 5, INETFILE_LINK},
        {false, "-rw-r--r-- 1 o g 99999999999 Dec 14 2025 huge", "huge", 0xFFFFFFFFu,
         INETFILE_FILE},
        {false, "total 12", nullptr, 0, 0},
        {false, "-rw-r--r-- 1 o g 1 Dec 14 2025 ..", nullptr, 0, 0},
        {false, "-rw-r--r-- 1 o g 1 Dec 14 2025 ../../etc/passwd", nullptr, 0, 0},
        {false, "crw-r--r-- 1 o g 1 Dec 14 2025 device", nullptr, 0, 0},
        {true, "type=file;size=7;modify=20261214102030; a b.txt", "a b.txt", 7, INETFILE_FILE},
        {true, "Type=DIR;Modify=20261214102030; Sub", "Sub", 0, INETFILE_DIRECTORY},
        {true, "type=OS.unix=symlink;size=3; ln", "ln", 3, INETFILE_LINK},
        {true, "type=cdir; /home/ftp", nullptr, 0, 0},
        {true, "type=file;size=1; evil/../x", nullptr, 0, 0},
        {true, "no-space-at-all", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry =
            c.mlsd ? FtpListParser::ParseMlsd(c.line) : FtpListParser::ParseList(c.line);
        // This is checked first, so entry is only dereferenced when an entry was expected.
        ASSERT_EQ(entry.has_value(), c.name != nullptr);
        if (!entry)
            continue;
        EXPECT_EQ(std::string(entry->name), c.name);
        EXPECT_EQ(entry->size, c.size);
        EXPECT_EQ(entry->attributes, c.attributes);
    }
    // The mode line "rwxr-x---" gives owner 7, group 5, others 0, so 0750. "Mar  3 09:05" gives
    // month 3, hour 9 and minute 5, and 9*100+5 is 905.
    const auto mode = FtpListParser::ParseList("-rwxr-x--- 1 o g 1 Mar  3 09:05 f");
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->mode, 0750u);
    EXPECT_EQ(mode->month, 3u);
    EXPECT_EQ(mode->hour * 100 + mode->minute, 905u);

    INetFileInfoList list =
        FtpListParser::ParseListing("type=file; a\r\ntype=file; b\r\ntype=file; c\n", true);
    // The count of 5 runs past the two entries left after index 1. Both are removed and "a" alone
    // remains.
    list.DeleteAndDestroy(1, 5);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(std::string(list.GetObject(0)->name), "a");
}

} // namespace
