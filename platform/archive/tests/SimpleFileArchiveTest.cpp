// Tests of the document archive's read side against ZIP files written by the
// zip command and by Python's zipfile module.
#include "platform/archive/SimpleFileArchive.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using qk::SimpleFileArchive;
using qk::String;

namespace {

// A text of 5,000 'x' and "end", built by appending (GCC 12 warns on the
// concatenation in optimised builds).
std::string BigText()
{
    std::string text(5000, 'x');
    text += "end";
    return text;
}

// Sizes the buffer from GetSize and rewinds to 0 first, so earlier reads on the stream do not
// shift the start; the resize to Read's count turns a short read into a shorter string instead of
// trailing zero bytes.
std::string ReadAll(qk::QkStream& s)
{
    std::string out(static_cast<size_t>(s.GetSize()), '\0');
    s.Seek(0);
    out.resize(s.Read(out.data(), out.size()));
    return out;
}

// Members are built in declaration order, so m_tmp must stay declared before m_dir, whose
// initialiser asks m_tmp for its path.
class ArchiveTest : public ::testing::Test {
protected:
    // Builds "zhelp" with the zip command from a small tree of pages.
    fs::path MakeZipWithCommand()
    {
        const fs::path src = m_dir / "src";
        m_tmp.Write("src/index.htm", "<html>Gr\xFC\xDF"
                                     "e</html>\n");
        // The 5,003 repetitive bytes give the archive a deflated entry next to the short
        // stored-looking ones.
        m_tmp.Write("src/sub/page 2.htm", BigText());
        m_tmp.Write("src/empty.txt", "");
        const fs::path zipPath = m_dir / "zhelp";
        // Running inside src makes the entry names relative ("index.htm", "sub/page 2.htm") rather
        // than prefixed with src/; -r recurses into sub and -X leaves out extra file attributes.
        const qk::test::ProgramResult zip =
            qk::test::RunProgram({"zip", "-q", "-r", "-X", zipPath.string(), "."}, std::nullopt,
                                 {.folder = src, .env = {}});
        // EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
        // returning void, and this one returns the path.
        EXPECT_EQ(zip.exitCode, 0) << zip.error;
        // zip appends ".zip" when the name has no extension.
        fs::rename(m_dir / "zhelp.zip", zipPath);
        return zipPath;
    }

    const qk::test::TempDir m_tmp{"qkarchive"};
    const fs::path m_dir = m_tmp.Path();
};

TEST_F(ArchiveTest, ReadsEntriesWrittenByZip)
{
    SimpleFileArchive ar(String(MakeZipWithCommand().string()), 0x0105);
    ASSERT_TRUE(ar.IsOpen());
    EXPECT_EQ(ar.GetError(), qk::ERRCODE_NONE);

    EXPECT_TRUE(ar.HasFile("index.htm"));
    EXPECT_TRUE(ar.HasFile("sub/page 2.htm"));
    // Lookup is an exact byte comparison, so a wrong-case name is neither listed nor opened.
    EXPECT_FALSE(ar.HasFile("INDEX.HTM")); // case matters
    EXPECT_FALSE(ar.HasFile("missing.htm"));

    auto s = ar.GetFile("index.htm");
    ASSERT_TRUE(s);
    EXPECT_EQ(ReadAll(*s), "<html>Gr\xFC\xDF"
                           "e</html>\n");

    auto big = ar.GetFile("sub/page 2.htm"); // deflated by zip
    ASSERT_TRUE(big);
    EXPECT_EQ(ReadAll(*big), BigText());

    auto empty = ar.GetFile("empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetSize(), 0u);

    // A name that HasFile rejects also gives a null stream rather than an empty one.
    EXPECT_EQ(ar.GetFile("missing.htm"), nullptr);
}

TEST_F(ArchiveTest, EntryStreamIsReadOnlyAndSeekable)
{
    SimpleFileArchive ar(String(MakeZipWithCommand().string()), 0x0105);
    auto s = ar.GetFile("index.htm");
    ASSERT_TRUE(s);
    // Offset 6 lies just past "<html>", so the three bytes read are the first three after that
    // tag.
    s->Seek(6);
    char buf[3];
    ASSERT_EQ(s->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "Gr\xFC");
    // Entry streams are read-only: a write takes no bytes and leaves an error on the stream, and a
    // seek past the end stops at the entry's size.
    EXPECT_EQ(s->Write("x", 1), 0u);
    EXPECT_NE(s->GetError(), qk::ERRCODE_NONE);
    EXPECT_EQ(s->Seek(1000), s->GetSize());
}

TEST_F(ArchiveTest, FailedOpenKeepsAnEmptyArchive)
{
    m_tmp.Write("garbage", "this is not a zip file at all, just text\n");
    struct Case {
        fs::path path;
        qk::ErrCode expected;
    };
    // A missing path, a file that is not a ZIP and a folder each map to their own error code,
    // while GetPath still returns the path as given.
    const Case cases[] = {
        {m_dir / "nonexistent", qk::ERRCODE_IO_NOTEXISTS},
        {m_dir / "garbage", qk::ERRCODE_IO_GENERAL},
        {m_dir, qk::ERRCODE_IO_ACCESSDENIED},
    };
    for (const auto& c : cases) {
        SimpleFileArchive ar(String(c.path.string()), 0x0105);
        EXPECT_FALSE(ar.IsOpen()) << c.path;
        EXPECT_EQ(ar.GetError(), c.expected) << c.path;
        EXPECT_EQ(ar.GetPath(), c.path.string());
        // A failed open behaves like an archive with no entries rather than failing differently on
        // lookups.
        EXPECT_FALSE(ar.HasFile("index.htm"));
        EXPECT_EQ(ar.GetFile("index.htm"), nullptr);
    }
}

TEST_F(ArchiveTest, DamagedEntryAnswersNone)
{
    const fs::path zipPath = MakeZipWithCommand();
    // Flip bytes in the middle of the deflated page: its CRC no longer holds.
    std::string bytes = qk::test::ReadFile(zipPath.string());
    // The name is 10 bytes long, so the loop flips the six bytes lying 4 to 9 bytes past the end
    // of its first occurrence.
    const size_t at = bytes.find("page 2.htm"); // local header name
    ASSERT_NE(at, std::string::npos);
    for (size_t i = at + 14; i < at + 20; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    ASSERT_TRUE(qk::test::WriteFile(zipPath.string(), bytes));

    SimpleFileArchive ar(String(zipPath.string()), 0x0105);
    ASSERT_TRUE(ar.IsOpen());
    // The entry is still listed because only its data changed; the failure shows up only when
    // GetFile reads and checks it.
    EXPECT_TRUE(ar.HasFile("sub/page 2.htm"));
    EXPECT_EQ(ar.GetFile("sub/page 2.htm"), nullptr);
    // The damage stays confined to one entry: the archive stays open and its other entries still
    // read.
    EXPECT_TRUE(ar.GetFile("index.htm")); // the other entries still read
}

TEST_F(ArchiveTest, HostileEntryNamesAreRefused)
{
    // Python's zipfile stores names as given, so the archive really holds
    // entries called "../evil.txt" and "/abs.txt".
    const fs::path zipPath = m_dir / "hostile.zip";
    // The last hostile name starts with a harmless component but climbs two levels, so a check on
    // the first component alone would not catch it.
    const std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for n in ['../evil.txt', '/abs.txt', 'a/../../b.txt', 'ok.txt']:\n"
        "        z.writestr(zipfile.ZipInfo(n), 'data of ' + n)\n";
    // The test needs python3 at /usr/bin; a non-zero exit stops it with Python's error output.
    const qk::test::ProgramResult python =
        qk::test::RunProgram({"/usr/bin/python3", "-c", script, zipPath.string()}, std::nullopt,
                             {.folder = m_dir, .env = {}});
    ASSERT_EQ(python.exitCode, 0) << python.error;

    SimpleFileArchive ar(String(zipPath.string()), 0x0105);
    ASSERT_TRUE(ar.IsOpen());
    EXPECT_TRUE(ar.HasFile("ok.txt"));
    for (const char* name : {"../evil.txt", "/abs.txt", "a/../../b.txt"}) {
        EXPECT_FALSE(ar.HasFile(name)) << name;
        EXPECT_EQ(ar.GetFile(name), nullptr) << name;
    }
}

TEST(ArchiveNames, ValidEntryNames)
{
    struct Case {
        std::string_view name;
        bool valid;
    };
    // The backslash case shows that "\\" counts as a separator too, and the last case uses an
    // explicit length of 3 so the embedded NUL stays part of the name.
    const Case cases[] = {
        {"index.htm", true},
        {"sub/page.htm", true},
        {"..foo/bar..htm", true}, // dots inside a component are fine
        {"", false},
        {"..", false},
        {"../x", false},
        {"a/../b", false},
        {"a/..", false},
        {"/etc/passwd", false},
        {"a\\..\\b", false},
        {std::string_view("a\0b", 3), false},
    };
    // IsValidEntryName is static, so names are checked without opening any archive.
    for (const auto& c : cases)
        EXPECT_EQ(SimpleFileArchive::IsValidEntryName(c.name), c.valid) << c.name;
}

} // namespace
