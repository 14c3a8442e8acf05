// The archive's changing side read back by unzip, and the extractor on
// archives made by zip (plain and with -P) and by Python's zipfile.
#include "platform/archive/SimpleFileArchive.h"
#include "platform/archive/ZipExtractor.h"
#include "platform/tools/QkMemoryReadStream.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace qk;

namespace {

// Entry names as unzip -Z1 lists them, one per line.
std::string Listed(const std::string& zip)
{
    // Only standard output is kept; because unzip's exit code is not checked, a failure shows up
    // as a listing mismatch.
    return test::RunProgram({"unzip", "-Z1", zip}).output;
}

// The string's bytes are copied into a vector that the returned stream holds, so the argument may
// be a temporary.
QkMemoryReadStream Bytes(const std::string& s)
{
    return QkMemoryReadStream(std::vector<uint8_t>(s.begin(), s.end()));
}

} // namespace

TEST(ZipWrite, NewArchiveAddRenameDeleteReadByUnzip)
{
    test::TempDir dir;
    // The name has no extension, and STREAM_READWRITE creates the archive because no file exists
    // there yet.
    const std::string zip = dir / "zhelp";
    {
        SimpleFileArchive a(String(zip), STREAM_READWRITE);
        ASSERT_TRUE(a.IsOpen());
        auto page = Bytes("<html>one</html>");
        auto big = Bytes(std::string(200000, 'z'));
        EXPECT_TRUE(a.AddFile("one.htm", page));
        EXPECT_TRUE(a.AddFile("sub/big.gif", big));
        // A second AddFile with a name already present is refused even before the index is
        // written.
        EXPECT_FALSE(a.AddFile("one.htm", page)) << "a name is added once";
        // The same name rules as for reading apply to adding: parent steps, absolute paths,
        // backslashes and the empty name are all refused.
        for (const char* bad : {"../up.htm", "/abs.htm", "a\\b.htm", "a/../../b", ""})
            EXPECT_FALSE(a.AddFile(bad, page)) << bad;
        EXPECT_FALSE(std::filesystem::exists(zip)) << "nothing on disk before the index is written";
        ASSERT_TRUE(a.WriteIndex());
        // The two rejected kinds of add leave the count at the two good entries.
        EXPECT_EQ(a.GetFileCount(), 2u);
    }
    // unzip lists the entries in the order they were added.
    EXPECT_EQ(Listed(zip), "one.htm\nsub/big.gif\n");
    EXPECT_EQ(test::RunProgram({"unzip", "-p", zip, "one.htm"}).output, "<html>one</html>");

    {
        SimpleFileArchive a(String(zip), STREAM_READWRITE);
        // A rename must not collide with an existing name or produce a name that fails the
        // entry-name rules.
        EXPECT_TRUE(a.ChangeFileName("one.htm", "ONE.htm"));
        EXPECT_FALSE(a.ChangeFileName("sub/big.gif", "ONE.htm")) << "target name taken";
        EXPECT_FALSE(a.ChangeFileName("sub/big.gif", "../big.gif"));
        // DelFile also takes an index: 1 is "sub/big.gif", the second entry added.
        EXPECT_TRUE(a.DelFile(1u));
        EXPECT_EQ(a.GetFileCount(), 1u) << "a deleted entry no longer counts";
        EXPECT_EQ(a.GetFileName(0), "ONE.htm");
        // The deleted entry's slot keeps its index but answers an empty name, so indexes of later
        // entries do not shift.
        EXPECT_EQ(a.GetFileName(1), "");
        EXPECT_EQ(Listed(zip), "one.htm\nsub/big.gif\n") << "the file changes only when written";
        auto page = Bytes("new");
        // The new entry goes into the written archive after the surviving ones and the deleted
        // slot disappears, giving the listing "ONE.htm", "two.htm".
        EXPECT_TRUE(a.AddFile("two.htm", page));
        ASSERT_TRUE(a.WriteIndex());
        ASSERT_TRUE(a.HasFile("two.htm"));
        // Deleting a name that was never in the archive fails without changing it.
        EXPECT_FALSE(a.DelFile("missing.htm"));
    }
    EXPECT_EQ(Listed(zip), "ONE.htm\ntwo.htm\n");
    // unzip -tq prints a line starting "No errors" when every entry's CRC checks; only those first
    // 9 characters are compared.
    EXPECT_EQ(test::RunProgram({"unzip", "-tq", zip}).output.substr(0, 9), "No errors");
    // No temporary file of the writer is left beside the archive.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ZipWrite, ReadOnlyArchiveAndDestructorWrite)
{
    test::TempDir dir;
    const std::string src = dir.Write("src/a.htm", "aaa");
    // Zipping from inside src with "../z.zip" puts the archive in the temporary folder and stores
    // the entry as plain "a.htm".
    ASSERT_EQ(test::RunProgram({"zip", "-q", "../z.zip", "a.htm"}, std::nullopt,
                               {.folder = dir.File("src"), .env = {}})
                  .exitCode,
              0);
    const std::string zip = dir / "z.zip";
    {
        // An archive opened with STREAM_READ refuses every change, including WriteIndex.
        SimpleFileArchive ro(String(zip), STREAM_READ);
        auto b = Bytes("b");
        EXPECT_FALSE(ro.AddFile("b.htm", b));
        EXPECT_FALSE(ro.DelFile("a.htm"));
        EXPECT_FALSE(ro.ChangeFileName("a.htm", "c.htm"));
        EXPECT_FALSE(ro.WriteIndex());
    }
    {
        // STREAM_NOCREATE opens only an existing file, as the "none.zip" case below shows.
        SimpleFileArchive rw(String(zip), STREAM_READWRITE | STREAM_NOCREATE);
        auto b = Bytes("bbb");
        EXPECT_TRUE(rw.AddFile("b.htm", b));
    } // written when it goes
    EXPECT_EQ(Listed(zip), "a.htm\nb.htm\n");
    SimpleFileArchive missing(String(dir / "none.zip"), STREAM_READWRITE | STREAM_NOCREATE);
    EXPECT_FALSE(missing.IsOpen());
}

TEST(ZipExtract, PasswordArchiveFromZipCommand)
{
    test::TempDir dir;
    dir.Write("src/help/page.htm", "<p>page</p>");
    dir.Write("src/update.inf", "[Archive]\nDEL=.gif\n");
    // -P stores the entries with the traditional ZIP encryption under "word"; "help" is stored as
    // a folder entry too, which GetEntryNames leaves out.
    ASSERT_EQ(test::RunProgram({"zip", "-q", "-r", "-P", "word", "../p.zip", "help", "update.inf"},
                               std::nullopt, {.folder = dir.File("src"), .env = {}})
                  .exitCode,
              0);
    ZipExtractor good(String(dir / "p.zip"), "word");
    ASSERT_TRUE(good.IsOpen());
    const std::vector<String> names = good.GetEntryNames();
    EXPECT_EQ(names, (std::vector<String>{"help/page.htm", "update.inf"})) << "folders left out";
    EXPECT_EQ(good.Extract("help/page.htm", String(dir / "out")), ZipExtractResult::OK);
    EXPECT_EQ(dir.Read("out"), "<p>page</p>");
    // The second entry aimed at the same target is refused, and the earlier file keeps its
    // contents.
    EXPECT_EQ(good.Extract("update.inf", String(dir / "out")), ZipExtractResult::WRITE_FAILED)
        << "an existing target is never overwritten";
    EXPECT_EQ(dir.Read("out"), "<p>page</p>");
    EXPECT_EQ(good.Extract("none", String(dir / "x")), ZipExtractResult::NOT_FOUND);

    // An empty password opens only plain entries, so it fails on the encrypted one exactly like a
    // wrong password.
    for (const char* password : {"wrong", ""}) {
        ZipExtractor bad(String(dir / "p.zip"), password);
        EXPECT_EQ(bad.Extract("update.inf", String(dir / "bad")), ZipExtractResult::BAD_PASSWORD)
            << password;
        EXPECT_FALSE(std::filesystem::exists(dir / "bad")) << "no partial file left";
    }
}

TEST(ZipExtract, HostileNamesAndDamage)
{
    test::TempDir dir;
    // zipfile stores entries uncompressed by default, so ok.htm's 1,000 'z' bytes appear as-is in
    // the file and can be found below.
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                                "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
                                "z.writestr('../evil.htm', 'x'); z.writestr('/abs.htm', 'y'); "
                                "z.writestr('ok.htm', 'z' * 1000); z.close()",
                                dir.File("h.zip")})
                  .exitCode,
              0);
    ZipExtractor z(String(dir / "h.zip"), "");
    // Names that the archive reader refuses come back as NOT_FOUND, even though the archive holds
    // such entries.
    EXPECT_EQ(z.Extract("../evil.htm", String(dir / "e")), ZipExtractResult::NOT_FOUND);
    EXPECT_EQ(z.Extract("/abs.htm", String(dir / "e")), ZipExtractResult::NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(dir / "e"));

    // Flip a byte inside ok.htm's stored data: the CRC check catches it.
    std::string bytes = dir.Read("h.zip");
    const size_t at = bytes.find(std::string(1000, 'z'));
    ASSERT_NE(at, std::string::npos);
    // Changing one stored byte leaves the sizes intact, so only the CRC comparison can detect it.
    bytes[at + 500] = 'Z';
    dir.Write("d.zip", bytes);
    ZipExtractor d(String(dir / "d.zip"), "");
    EXPECT_EQ(d.Extract("ok.htm", String(dir / "d")), ZipExtractResult::DAMAGED);
    EXPECT_FALSE(std::filesystem::exists(dir / "d"));
    // A missing archive leaves the extractor unopened instead of throwing.
    EXPECT_FALSE(ZipExtractor(String(dir / "missing.zip"), "").IsOpen());
}
