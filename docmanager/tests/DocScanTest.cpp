// The per-folder scan through the document-info cache, on real folders:
// what the host is asked, what is listed, and the cache's bytes as an
// independent reader sees them.
#include "DocTestHost.h"

#include "docmanager/DocCollector.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocRecord.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace qk::docmgr::test {
namespace {

// The name of the cache file that each scanned folder gets.
const char* const CACHE = ".docinfo.hvmg";

// Bundles a folder, a counting host and a collector; each Run clears the collector so that Listed
// shows only that run.
struct Scan {
    // The collector reads summaries through the host, so every summary read lands in host.asked.
    explicit Scan(const qk::test::TempDir& d) : dir(d), collector(host.Reader(), CACHE) {}
    // Scans the folder (with its tree when `tree`); answers the host calls.
    std::vector<std::string> Run(bool tree = false)
    {
        // Cleared first, so Run returns only the names this scan asked for.
        host.asked.clear();
        collector.Clear();
        collector.ReadWriteDocInfos(DirEntry(dir.Path()), tree, group);
        // Sorted because the order in which the folder is read is not fixed.
        std::sort(host.asked.begin(), host.asked.end());
        return host.asked;
    }
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < collector.GetCount(); ++i)
            names.push_back(collector.GetDoc(i)->file.GetName());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The cache file's raw bytes, for size and content checks.
    std::string Cache() const { return dir.Read(CACHE); }
    const qk::test::TempDir& dir;
    CountingHost host;
    DocCollector collector;
    DocGroupConfig group;
};

using Names = std::vector<std::string>;

TEST(DocScan, CacheLifeCycle)
{
    qk::test::TempDir dir("dmgscan");
    WriteDoc(dir, "a.txt", "Alpha");
    WriteDoc(dir, "b.txt", "Beta");
    WriteDoc(dir, "c.txt", "Gamma");
    Scan s(dir);

    EXPECT_EQ(s.Run(), (Names{"a.txt", "b.txt", "c.txt"}));
    const std::string first = s.Cache();
    // A fixed header plus one fixed-size record for each of the three documents.
    EXPECT_EQ(first.size(), DOC_CACHE_HEADER + 3 * DOC_RECORD_SIZE);
    // The documents are older than the cache just written, so every summary comes from its record.
    EXPECT_EQ(s.Run(), Names{}); // everything from the cache
    EXPECT_EQ(s.Listed(), (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(s.collector.GetDoc(0)->title, "Alpha");

    // A touched document is asked again, its record rewritten in the same place.
    const std::string b = dir.Write("b.txt", "DOC\ntitle: Beta 2\n");
    // An hour ahead makes b.txt newer than the cache, so its record no longer counts.
    SetMTime(b, time(nullptr) + 3600);
    EXPECT_EQ(s.Run(), Names{"b.txt"});
    const std::string second = s.Cache();
    ASSERT_EQ(second.size(), first.size());
    // The header and a.txt's record are byte for byte unchanged, while the new title is present:
    // b.txt's record was replaced in the same place, not appended.
    EXPECT_EQ(second.substr(0, DOC_CACHE_HEADER + DOC_RECORD_SIZE),
              first.substr(0, DOC_CACHE_HEADER + DOC_RECORD_SIZE));
    EXPECT_NE(second.find("Beta 2"), std::string::npos);
    // Dated back again so that later runs take b.txt from the cache.
    SetMTime(b, 1500000000);

    // A new document is appended; a deleted one drops its record.
    WriteDoc(dir, "d.txt", "Delta");
    EXPECT_EQ(s.Run(), Names{"d.txt"});
    EXPECT_EQ(s.Cache().size(), DOC_CACHE_HEADER + 4 * DOC_RECORD_SIZE);
    ASSERT_EQ(::unlink(dir.File("a.txt").c_str()), 0);
    WriteDoc(dir, "e.txt", "Epsilon");
    // a.txt is gone, so it is neither asked nor listed; e.txt is new, so it is asked.
    EXPECT_EQ(s.Run(), Names{"e.txt"});
    EXPECT_EQ(s.Listed(), (Names{"b.txt", "c.txt", "d.txt", "e.txt"}));
    EXPECT_EQ(s.Run(), Names{});

    // Every document gone: the cache goes too.
    for (const char* n : {"b.txt", "c.txt", "d.txt", "e.txt"})
        ::unlink(dir.File(n).c_str());
    EXPECT_EQ(s.Run(), Names{});
    // Rather than keeping a header with no records, the cache file is removed.
    EXPECT_FALSE(DirEntry(dir.File(CACHE)).Exists());
}

TEST(DocScan, IndependentReaderSeesTheRecords)
{
    qk::test::TempDir dir("dmgpy");
    WriteDoc(
        dir, "r\xC3\xA9sum\xC3\xA9.txt", "Caf\xC3\xA9",
        "topic: T\nauthor: Ann\ncreated: 20240315 13054512\ndescription: line\r\nkeywords: k\n");
    WriteDoc(dir, "plain.txt", "P");
    dir.Write("nodoc.bin", "binary");
    SetMTime(dir.File("nodoc.bin"), 1500000000);
    Scan s(dir);
    s.Run();
    EXPECT_EQ(s.Listed(), (Names{"plain.txt", "r\xC3\xA9sum\xC3\xA9.txt"}));

    const std::string json =
        qk::test::RunProgram(
            {"/usr/bin/python3", QK_TEST_SRC_DIR "/hvmg_reader.py", dir.File(CACHE)})
            .output;
    // The matches depend on the reader printing JSON with ", " and ": " separators.
    EXPECT_NE(json.find("\"version\": 255, \"charset\": 9"), std::string::npos) << json;
    // A file without a summary still gets a record, so it is not asked again.
    EXPECT_NE(json.find("\"name\": \"nodoc.bin\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"size_known\": 0"), std::string::npos) << json;
    // The created time 13054512 comes back as 13054500: only whole seconds are stored.
    EXPECT_NE(json.find("\"created_date\": 20240315, \"created_time\": 13054500"),
              std::string::npos)
        << json;
    // The UTF-8 name and title survive the record, shown by the reader as JSON escapes.
    EXPECT_NE(json.find("\"name\": \"r\\u00e9sum\\u00e9.txt\", \"title\": \"Caf\\u00e9\""),
              std::string::npos)
        << json;
    // No changed date was given, so 0 (not known) is stored.
    EXPECT_NE(json.find("\"changed_date\": 0"), std::string::npos) << json;
    EXPECT_NE(json.find("\"trailing\": 0"), std::string::npos) << json;

    // The cached scan shows what the fresh one showed (date 0 included).
    Scan again(dir);
    EXPECT_EQ(again.Run(), Names{}); // the unreadable file is remembered too
    // The order of GetDoc is not fixed, so the document is picked by its title.
    const DocInfo* doc = again.collector.GetDoc(0)->title == "Caf\xC3\xA9"
                             ? again.collector.GetDoc(0)
                             : again.collector.GetDoc(1);
    EXPECT_EQ(doc->createdDate.GetDate(), 20240315u);
    // A date of 0 read from the record stays 0 and is not replaced by another date.
    EXPECT_EQ(doc->changedDate.GetDate(), 0u);
    EXPECT_EQ(doc->createdBy, "Ann");
}

TEST(DocScan, UnreadableFilesAreRememberedAndAskedAgainWhenChanged)
{
    qk::test::TempDir dir("dmgunread");
    for (const char* n : {"x.bin", "y.bin"}) {
        dir.Write(n, "no summary");
        SetMTime(dir.File(n), 1500000000);
    }
    Scan s(dir);
    // Both are asked, neither is listed, yet each gets a record.
    EXPECT_EQ(s.Run(), (Names{"x.bin", "y.bin"}));
    EXPECT_EQ(s.Listed(), Names{});
    EXPECT_EQ(s.Cache().size(), DOC_CACHE_HEADER + 2 * DOC_RECORD_SIZE);
    EXPECT_EQ(s.Run(), Names{});
    dir.Write("x.bin", "DOC\ntitle: now\n");
    // Made newer than the cache, x.bin is asked again and now has a summary, so it is listed.
    SetMTime(dir.File("x.bin"), time(nullptr) + 3600);
    EXPECT_EQ(s.Run(), Names{"x.bin"});
    EXPECT_EQ(s.Listed(), Names{"x.bin"});
}

TEST(DocScan, ForeignFileWithTheCacheNameIsLeftAlone)
{
    qk::test::TempDir dir("dmgforeign");
    // A file already sits at the cache name; its mtime is newer than the documents'.
    dir.Write(CACHE, "precious user data");
    SetMTime(dir.File(CACHE), 1600000000);
    WriteDoc(dir, "a.txt", "A");
    Scan s(dir);
    EXPECT_EQ(s.Run(), Names{"a.txt"});
    // That file is never written, so a.txt has no record and is asked on every run.
    EXPECT_EQ(s.Run(), Names{"a.txt"}); // never cached here
    // Not even a pattern that lists nothing removes it.
    s.group.filePattern = "*.none";
    s.Run();
    struct stat st;
    ASSERT_EQ(::stat(dir.File(CACHE).c_str(), &st), 0);
    // The unchanged mtime and content show the file was neither rewritten nor touched.
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    EXPECT_EQ(s.Cache(), "precious user data");
}

TEST(DocScan, LinkWithTheCacheNameIsNeverFollowed)
{
    qk::test::TempDir dir("dmglink");
    qk::test::TempDir victim("dmgvictim");
    const std::string target = victim.Write("secret", "keep me");
    // The cache name is a symbolic link to a file in another folder.
    ASSERT_EQ(::symlink(target.c_str(), dir.File(CACHE).c_str()), 0);
    WriteDoc(dir, "a.txt", "A");
    Scan s(dir);
    s.Run();
    s.Run();
    // Two scans leave the link's target as it was and the link still a link.
    EXPECT_EQ(victim.Read("secret"), "keep me");
    struct stat st;
    ASSERT_EQ(::lstat(dir.File(CACHE).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(DocScan, TruncatedLastRecordIsIgnoredAndDroppedOnTheNextWrite)
{
    qk::test::TempDir dir("dmgtrunc");
    WriteDoc(dir, "a.txt", "A");
    WriteDoc(dir, "b.txt", "B");
    Scan s(dir);
    s.Run();
    std::string cache = s.Cache();
    // Cutting 100 bytes leaves b.txt's record, the last one, incomplete.
    cache.resize(cache.size() - 100);
    ASSERT_TRUE(qk::test::WriteFile(dir.File(CACHE), cache));
    EXPECT_EQ(s.Run(), Names{"b.txt"}); // a.txt's record is whole, b.txt's is not
    // The rewrite holds two whole records; the broken tail is gone.
    EXPECT_EQ(s.Cache().size(), DOC_CACHE_HEADER + 2 * DOC_RECORD_SIZE);
    EXPECT_EQ(s.Run(), Names{});
}

// Records another program wrote with fields that are no real date or time:
// read as not known, and written back as they were when a full rewrite
// follows a dropped neighbour (the record of a file that is gone).
TEST(DocScan, OddDatesSurviveTheRewriteAfterADroppedRecord)
{
    // Each case overwrites three bytes at an offset inside a.txt's record, the first one, with a
    // field named by `what`.
    struct Case {
        const char* what;
        size_t offset;
        std::string bytes;
    } cases[] = {
        {"printed date with day 0", 233, std::string("\0\x05\x64", 3)},
        {"changed date in month 13", 196, "\x01\x0D\x64"},
        {"created date 31 April", 159, "\x1F\x04\x64"},
        {"created time at 255:59:60", 162, "\xFF\x3B\x3C"},
        {"changed time with 99 minutes", 199, std::string("\x17\x63\x00", 3)},
    };
    for (const Case& k : cases) {
        qk::test::TempDir dir("dmgodd");
        WriteDoc(dir, "a.txt", "A");
        WriteDoc(dir, "b.txt", "B");
        Scan s(dir);
        s.Run();
        std::string cache = s.Cache();
        ASSERT_EQ(cache.size(), DOC_CACHE_HEADER + 2 * DOC_RECORD_SIZE);
        // The offset counts from the start of the first record, just after the header.
        cache.replace(DOC_CACHE_HEADER + k.offset, 3, k.bytes);
        // A copy of a.txt's record whose first 8 bytes become "gone.txt", a name no file has, so
        // the next scan drops it.
        std::string gone = cache.substr(DOC_CACHE_HEADER, DOC_RECORD_SIZE);
        gone.replace(0, 8, "gone.txt");
        const std::string odd = cache.substr(DOC_CACHE_HEADER, DOC_RECORD_SIZE);
        ASSERT_TRUE(qk::test::WriteFile(dir.File(CACHE), cache + gone));
        // Newer than the documents, so the records are used as they are.
        SetMTime(dir.File(CACHE), time(nullptr) + 100);

        // The odd fields do not make a.txt be asked again.
        EXPECT_EQ(s.Run(), Names{}) << k.what;
        EXPECT_EQ(s.Listed(), (Names{"a.txt", "b.txt"})) << k.what;
        const DocInfo* a = s.collector.GetDoc(0);
        EXPECT_EQ(a->title, "A") << k.what;
        // The odd fields were read as not known, and such a record can be made again.
        EXPECT_TRUE(DocRecord::Make(*a).has_value()) << k.what;
        cache = s.Cache(); // rewritten without gone.txt, a.txt's record as it was
        ASSERT_EQ(cache.size(), DOC_CACHE_HEADER + 2 * DOC_RECORD_SIZE) << k.what;
        // a.txt's record is written back byte for byte, odd fields included.
        EXPECT_EQ(cache.substr(DOC_CACHE_HEADER, DOC_RECORD_SIZE), odd) << k.what;
        EXPECT_EQ(s.Run(), Names{}) << k.what;
    }
}

TEST(DocScan, WrongVersionIsReplaced)
{
    qk::test::TempDir dir("dmgversion");
    WriteDoc(dir, "a.txt", "A");
    // A short cache file whose header is not one the collector keeps; it is newer than a.txt.
    dir.Write(CACHE, std::string("HVMG\0\x01\x00\0\0\0\x09", 11));
    SetMTime(dir.File(CACHE), time(nullptr) + 100);
    Scan s(dir);
    // Its content is ignored, so a.txt is asked, and the replacement cache serves the next run.
    EXPECT_EQ(s.Run(), Names{"a.txt"});
    EXPECT_EQ(s.Run(), Names{});
}

TEST(DocScan, PatternsOverOneFolderKeepEachOthersRecords)
{
    qk::test::TempDir dir("dmgpattern");
    WriteDoc(dir, "a.txt", "A");
    WriteDoc(dir, "b.doc", "B");
    Scan s(dir);
    s.group.filePattern = "*.txt";
    // Each pattern asks only for its own files; the records of the other pattern's files stay, so
    // switching back asks for nothing.
    EXPECT_EQ(s.Run(), Names{"a.txt"});
    s.group.filePattern = "*.doc";
    EXPECT_EQ(s.Run(), Names{"b.doc"});
    s.group.filePattern = "*.txt";
    EXPECT_EQ(s.Run(), Names{});
    s.group.filePattern = "*.doc;*.txt";
    EXPECT_EQ(s.Run(), Names{});
    EXPECT_EQ(s.Listed(), (Names{"a.txt", "b.doc"}));
    s.group.filePattern = "*.none";
    s.Run();
    EXPECT_TRUE(DirEntry(dir.File(CACHE)).Exists()); // records of existing files stay
}

TEST(DocScan, TreesWithLinkCyclesAreScannedOnce)
{
    qk::test::TempDir dir("dmgtree");
    WriteDoc(dir, "top.txt", "T");
    WriteDoc(dir, "sub/inner.txt", "I");
    WriteDoc(dir, "sub/deeper/deep.txt", "D");
    // "up" points from sub/deeper back to sub, and "again" is a second path to sub, so the tree
    // has a cycle and a duplicate.
    ASSERT_EQ(::symlink("..", dir.File("sub/deeper/up").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("sub").c_str(), dir.File("again").c_str()), 0);
    Scan s(dir);
    // Each document is asked once, however many paths lead to it.
    EXPECT_EQ(s.Run(true), (Names{"deep.txt", "inner.txt", "top.txt"}));
    EXPECT_EQ(s.Listed(), (Names{"deep.txt", "inner.txt", "top.txt"}));
    // Each folder of the tree gets its own cache.
    EXPECT_TRUE(DirEntry(dir.File("sub/deeper/" + std::string(CACHE))).Exists());
    EXPECT_EQ(s.Run(true), Names{});
    EXPECT_EQ(s.Run(false), Names{});
    // Without the tree only the top folder's document is listed.
    EXPECT_EQ(s.Listed(), Names{"top.txt"});
}

TEST(DocScan, ReadOnlyFolderIsListedWithoutACache)
{
    // Root writes anywhere: the scan then runs in a child as "nobody".
    qk::test::TempDir dir("dmgro");
    WriteDoc(dir, "a.txt", "A");
    // With the folder read-only, no cache file can be created in it.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As root, the child drops to an unprivileged user; exit code 10 marks a failed drop,
        // apart from the test's own failure code 1.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        Scan s(dir);
        // Without a cache every run asks again; `_exit` then ends the child without running the
        // test framework's exit handlers a second time.
        const bool ok = s.Run() == Names{"a.txt"} && s.Listed() == Names{"a.txt"} &&
                        s.Run() == Names{"a.txt"} && !DirEntry(dir.File(CACHE)).Exists();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // The parent waits for the child before write access is given back, so the temporary folder
    // can be removed whatever the result.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir.Path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DocScan, ChangeDuringTheScanIsNotHiddenByTheCache)
{
    qk::test::TempDir dir("dmgrace");
    WriteDoc(dir, "a.txt", "old");
    // The host changes the document while the scan reads it, as another
    // program could: the cache must not vouch for the old summary.
    CountingHost host;
    // The reader rewrites a.txt just after reading it, so the summary it returns is already out of
    // date when the record is written.
    DocCollector collector(
        [&](const DirEntry& f) {
            auto doc = host.Read(f);
            dir.Write("a.txt", "DOC\ntitle: new\n");
            return doc;
        },
        CACHE);
    DocGroupConfig group;
    collector.ReadWriteDocInfos(DirEntry(dir.Path()), false, group);
    EXPECT_EQ(collector.GetDoc(0)->title, "old");
    collector.Clear();
    collector.ReadWriteDocInfos(DirEntry(dir.Path()), false, group);
    ASSERT_EQ(collector.GetCount(), 1u);
    EXPECT_EQ(collector.GetDoc(0)->title, "new"); // asked again: the cache did not vouch
    // One read per scan: the second scan did not trust the record written during the first.
    EXPECT_EQ(host.asked.size(), 2u);
}

TEST(DocScan, CollectFilesFiltersAndSorts)
{
    qk::test::TempDir dir("dmgcollect");
    // Created times are HHMMSShh numbers, so 9000000 (9:00) sorts before 10000000 (10:00).
    WriteDoc(dir, "B.txt", "Second", "created: 20240101 10000000\n");
    WriteDoc(dir, "A.txt", "First", "created: 20240101 9000000\n");
    WriteDoc(dir, "C.txt", "Third", "created: 20240101 11000000\n");
    WriteDoc(dir, "sub/D.txt", "Fourth");
    CountingHost host;
    DocCollector c(host.Reader(), CACHE);
    DocGroupConfig g;
    auto names = [&c] {
        std::string s;
        for (size_t i = 0; i < c.GetCount(); ++i)
            s += c.GetDoc(i)->file.GetName().substr(0, 1);
        return s;
    };
    // With sort column 1 the order follows the names.
    g.sortColumn = 1;
    // Folders are separated by ";", and a folder that does not exist is skipped; sub is listed
    // only because it is named itself.
    c.CollectFiles(dir.Path() + ";/no/such/folder;" + dir.Path() + "/sub", g);
    EXPECT_EQ(names(), "ABCD");
    g.ascending = false;
    // The plain folder path leaves out sub, so D is missing.
    c.CollectFiles(dir.Path(), g);
    EXPECT_EQ(names(), "CBA");
    g.sortColumn = 6; // created time: 9:00 before 10:00
    g.ascending = true;
    c.CollectFiles(dir.Path() + "/*", g);
    EXPECT_EQ(names(), "DABC"); // D has time 0
    g.titleFilter = "*r*";
    c.CollectFiles(dir.Path() + "/*", g);
    EXPECT_EQ(names(), "DAC"); // Second has no "r"
    // The scan counts as done once CollectFiles has returned.
    EXPECT_TRUE(c.IsScanDone());
}

} // namespace
} // namespace qk::docmgr::test
