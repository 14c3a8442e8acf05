// Tests of paths (DirEntry), patterns (WildCard), file status and listings.
#include "platform/tools/DirEntry.h"
#include "platform/tools/Dir.h"
#include "platform/tools/FileStat.h"
#include "platform/tools/WildCard.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace qk;
namespace fs = std::filesystem;

namespace {

// Fixture with a fresh temporary root. TearDown restores the working directory, which SetCWD
// changes for the whole process; m_oldCwd is captured when the fixture is built, before any test
// moves it.
class FsTest : public ::testing::Test {
protected:
    void TearDown() override { fs::current_path(m_oldCwd); }
    // Builds a path under the temporary root by joining DirEntry values.
    DirEntry at(const char* rel) const { return DirEntry(m_root) + DirEntry(rel); }
    // Creates or overwrites a file under the root, empty unless content is given.
    void touch(const char* rel, const std::string& content = "") const
    {
        test::WriteFile(at(rel).GetFull(), content);
    }

    const test::TempDir m_tmp{"qkdir"};
    const std::string m_root = m_tmp.Path();
    const fs::path m_oldCwd = fs::current_path();
};

} // namespace

TEST(DirEntry, PathParts)
{
    struct Case {
        const char* path;
        const char* full;
        const char* name;
        const char* base;
        const char* ext;
        const char* dir;
    };
    // Normalisation rules: repeated slashes collapse, a trailing slash goes, and "" becomes ".". A
    // bare name's directory is ".". Only the last dot splits off an extension. A leading dot
    // (".profile") gives no extension, and a trailing dot gives an empty extension with the dot
    // dropped from the base.
    const Case cases[] = {
        {"/a/b/report.txt", "/a/b/report.txt", "report.txt", "report", "txt", "/a/b"},
        {"a//b/", "a/b", "b", "b", "", "a"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar.gz", "archive.tar", "gz", "."},
        {"/top", "/top", "top", "top", "", "/"},
        {"/", "/", "", "", "", "/"},
        {"", ".", "", "", "", "."},
        {".", ".", "", "", "", "."},
        {"dir/.profile", "dir/.profile", ".profile", ".profile", "", "dir"},
        {"dir/name.", "dir/name.", "name.", "name", "", "dir"},
        {"/x/Grüße.Tëxt", "/x/Grüße.Tëxt", "Grüße.Tëxt", "Grüße", "Tëxt", "/x"},
    };
    for (const Case& c : cases) {
        const DirEntry e(c.path);
        EXPECT_EQ(e.GetFull(), c.full) << c.path;
        EXPECT_EQ(e.GetName(), c.name) << c.path;
        EXPECT_EQ(e.GetBase(), c.base) << c.path;
        EXPECT_EQ(e.GetExtension(), c.ext) << c.path;
        EXPECT_EQ(e.GetPath().GetFull(), c.dir) << c.path;
    }
}

TEST(DirEntry, JoinRenameAndCompare)
{
    struct Join {
        const char* dir;
        const char* name;
        const char* full;
    };
    // An absolute right side replaces the left, and an empty side leaves the other unchanged.
    const Join joins[] = {
        {"/a", "b/c", "/a/b/c"}, {"/", "etc", "/etc"},   {"", "x", "x"},
        {"a", "", "a"},          {"/a", "/abs", "/abs"},
    };
    for (const Join& j : joins)
        EXPECT_EQ((DirEntry(j.dir) + DirEntry(j.name)).GetFull(), j.full)
            << j.dir << " + " << j.name;

    struct Ext {
        const char* path;
        const char* ext;
        char sep;
        const char* full;
    };
    // Only the name's last separator counts, so "a.b/doc" gets ".enx" appended. An empty extension
    // removes the old one, '_' acts like '.', and ".profile" counts as having no extension.
    const Ext exts[] = {
        {"/h/doc.qkh", "cfg", '.', "/h/doc.cfg"},
        {"/h/doc", "cfg", '.', "/h/doc.cfg"},
        {"/h/doc.tar.gz", "", '.', "/h/doc.tar"},
        {"/h/a.b/doc", "enx", '.', "/h/a.b/doc.enx"},
        {"/h/doc_old", "new", '_', "/h/doc_new"},
        {"/h/.profile", "x", '.', "/h/.profile.x"},
        {"a.b/c", "d", '.', "a.b/c.d"},
        {"doc.txt", "md", '.', "doc.md"},
        {"", "x", '.', ".x"},
        {"/", "x", '.', "/.x"},
    };
    for (const Ext& e : exts) {
        const DirEntry original(e.path);
        // WithExtension and SetExtension must agree on every case.
        EXPECT_EQ(original.WithExtension(e.ext, e.sep).GetFull(), e.full) << e.path;
        DirEntry d(e.path);
        d.SetExtension(e.ext, e.sep);
        EXPECT_EQ(d.GetFull(), e.full) << e.path;
    }
    DirEntry n("/h/doc.qkh");
    // SetName replaces the whole last component, extension included.
    n.SetName("zhelp");
    EXPECT_EQ(n.GetFull(), "/h/zhelp");
    DirEntry bare;
    bare.SetName("x.txt");
    EXPECT_EQ(bare.GetFull(), "x.txt");

    // Comparison is on the normalised path: "." and ".." are resolved, letter case matters, and a
    // default DirEntry equals ".".
    EXPECT_EQ(DirEntry("a//b/./c"), DirEntry("a/b/c"));
    EXPECT_EQ(DirEntry("/a/b/../c"), DirEntry("/a/c"));
    EXPECT_FALSE(DirEntry("/a/B") == DirEntry("/a/b"));
    EXPECT_EQ(DirEntry(), DirEntry("."));
}

TEST_F(FsTest, ToAbsAndCurrentDirectory)
{
    ASSERT_TRUE(DirEntry(m_root).SetCWD());
    DirEntry rel("sub/../file.txt");
    // "sub/.." is collapsed even though sub does not exist, so ToAbs resolves names without
    // touching the disk.
    ASSERT_TRUE(rel.ToAbs());
    EXPECT_EQ(rel, at("file.txt"));
    EXPECT_TRUE(rel.IsAbs());
    DirEntry cur;
    ASSERT_TRUE(cur.ToAbs());
    // The current directory is compared in canonical form because the temporary root may sit
    // behind a symbolic link.
    EXPECT_EQ(cur, DirEntry(fs::canonical(m_root).string()));
    // SetCWD on a missing directory fails and leaves the working directory alone.
    EXPECT_FALSE(at("missing").SetCWD());
}

TEST_F(FsTest, ExistsKillMoveMakeDir)
{
    touch("a.txt", "hello");
    EXPECT_TRUE(at("a.txt").Exists());
    EXPECT_TRUE(at("a.txt").Exists(FSYS_KIND_FILE));
    EXPECT_FALSE(at("a.txt").Exists(FSYS_KIND_DIR));
    EXPECT_TRUE(DirEntry(m_root).Exists(FSYS_KIND_DIR));

    // MakeDir makes every missing level.
    EXPECT_TRUE(at("x/y/z").MakeDir());
    EXPECT_TRUE(at("x/y/z").Exists(FSYS_KIND_DIR));
    EXPECT_TRUE(at("x/y/z").MakeDir()); // already there
    // Creating a directory below a regular file fails.
    EXPECT_FALSE(at("a.txt/sub").MakeDir());

    // MoveTo never replaces an existing file.
    touch("b.txt", "keep me");
    // The refused move leaves both source and target intact.
    EXPECT_FALSE(at("a.txt").MoveTo(at("b.txt")));
    EXPECT_TRUE(at("a.txt").Exists());
    EXPECT_EQ(test::ReadFile(at("b.txt").GetFull()), "keep me");
    // Moving into an existing subdirectory under a new name succeeds.
    EXPECT_TRUE(at("a.txt").MoveTo(at("x/c.txt")));
    EXPECT_FALSE(at("a.txt").Exists());
    EXPECT_TRUE(at("x/c.txt").Exists());
    EXPECT_FALSE(at("nothing").MoveTo(at("elsewhere")));

    // Kill removes files and empty directories only.
    EXPECT_FALSE(at("x").Kill());
    EXPECT_TRUE(at("x/y/z").Kill());
    EXPECT_TRUE(at("x/c.txt").Kill());
    EXPECT_FALSE(at("x/c.txt").Kill());
}

TEST_F(FsTest, TempNames)
{
    // TMPDIR directs where TempName places names without an explicit directory. It is cleared at
    // the end so later tests are unaffected.
    setenv("TMPDIR", m_root.c_str(), 1);
    const DirEntry t1 = DirEntry().TempName();
    const DirEntry t2 = DirEntry().TempName();
    EXPECT_TRUE(t1.IsAbs());
    EXPECT_EQ(t1.GetPath(), DirEntry(m_root));
    EXPECT_FALSE(t1 == t2);
    // TempName only picks a name; it creates no file.
    EXPECT_FALSE(t1.Exists());

    // '*' marks where unique characters go. The prefix before it and the extension after it are
    // kept.
    const DirEntry mail = DirEntry("~mai*.tmp").TempName();
    EXPECT_EQ(mail.GetPath(), DirEntry(m_root));
    EXPECT_EQ(mail.GetName().substr(0, 4), "~mai");
    EXPECT_EQ(mail.GetExtension(), "tmp");
    EXPECT_EQ(mail.GetName().find('*'), std::string::npos);

    at("d").MakeDir();
    // An existing directory, or a pattern inside one, puts the temporary name in that directory.
    EXPECT_EQ(at("d").TempName().GetPath(), at("d"));
    EXPECT_EQ(at("d/~x*").TempName().GetPath(), at("d"));
    unsetenv("TMPDIR");
}

TEST_F(FsTest, FindAlongAPathList)
{
    at("one").MakeDir();
    at("two").MakeDir();
    touch("two/help.qkh");
    touch("one/other.qkh");
    // The list holds a missing directory and an empty element ("::"). Both are skipped, and the
    // search reaches two/ where help.qkh lives.
    const std::string list =
        at("none").GetFull() + "::" + at("one").GetFull() + ":" + at("two").GetFull();
    DirEntry e("help.qkh");
    ASSERT_TRUE(e.Find(list));
    EXPECT_EQ(e, at("two/help.qkh"));
    DirEntry missing("absent.qkh");
    EXPECT_FALSE(missing.Find(list));
    // A failed Find leaves the entry as it was.
    EXPECT_EQ(missing.GetFull(), "absent.qkh");
    DirEntry semi("other.qkh");
    // The second argument sets the list separator.
    EXPECT_TRUE(semi.Find(at("one").GetFull() + ";x", ';'));
}

TEST(WildCard, Patterns)
{
    struct Case {
        const char* pattern;
        char sep;
        const char* text;
        bool match;
    };
    // '?' matches one UTF-8 character, so "aüc" matches. "*.*" needs a dot, matching is
    // case-sensitive, ';' splits alternatives only when passed as the separator, and an empty
    // pattern matches only empty text.
    const Case cases[] = {
        {"*", 0, "", true},
        {"*", 0, "anything.txt", true},
        {"*.txt", 0, "a.txt", true},
        {"*.txt", 0, "a.txt.bak", false},
        {"a?c", 0, "abc", true},
        {"a?c", 0, "ac", false},
        {"a?c", 0, "aüc", true}, // '?' is one character, not one byte
        {"*.*", 0, "README", false},
        {"*a*b*c", 0, "xxaxxbxxbxc", true},
        {"ABC", 0, "abc", false},
        {"*.txt;*.doc", ';', "x.doc", true},
        {"*.txt;*.doc", ';', "x.pdf", false},
        {"*.txt;*.doc", 0, "x.doc", false},
        {"", 0, "", true},
        {"", 0, "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildCard(c.pattern, c.sep).Matches(c.text), c.match)
            << c.pattern << " / " << c.text;
    // A pathological pattern finishes quickly.
    const std::string text(5000, 'a');
    // With no 'b' in 5000 'a's, trying every split of the eight stars would take far too long, so
    // the matcher must bound its backtracking.
    EXPECT_FALSE(WildCard("*a*a*a*a*a*a*a*a*b").Matches(text));
}

TEST_F(FsTest, FileStatus)
{
    touch("f.txt", "12345");
    FileStat st(at("f.txt"));
    ASSERT_TRUE(st.Exists());
    EXPECT_TRUE(st.IsFile());
    EXPECT_EQ(st.GetSize(), 5u);
    EXPECT_FALSE(st.IsReadOnly());
    EXPECT_TRUE(st.GetDateModified().IsValid());
    EXPECT_TRUE(st.GetTimeModified().IsValid());
    // A margin of one day allows for the date changing between writing the file and asking for
    // today's date.
    EXPECT_LE(std::abs(st.GetDateModified() - Date::Today()), 1);

    // The read-only flag is set and cleared again so the temporary tree can still be removed.
    ASSERT_TRUE(FileStat::SetReadOnly(at("f.txt"), true));
    EXPECT_TRUE(FileStat(at("f.txt")).IsReadOnly());
    ASSERT_TRUE(FileStat::SetReadOnly(at("f.txt"), false));
    EXPECT_FALSE(FileStat(at("f.txt")).IsReadOnly());

    EXPECT_TRUE(FileStat(DirEntry(m_root)).IsDir());
    FileStat none(at("none"));
    EXPECT_FALSE(none.Exists());
    // A missing path reports ERRCODE_IO_NOTEXISTS rather than a generic error.
    EXPECT_EQ(none.GetError(), ERRCODE_IO_NOTEXISTS);
}

TEST_F(FsTest, ListingWithPatternKindAndSort)
{
    touch("b.txt", "22");
    touch("a.txt", "333");
    touch("c.doc", "1");
    // A directory whose name matches "*.txt", so kind filtering is what separates it from the
    // files.
    at("sub.txt").MakeDir();

    Dir all{DirEntry(m_root)};
    ASSERT_TRUE(all.IsValid());
    EXPECT_EQ(all.Count(), 4u); // "." and ".." are not listed

    auto names = [](const Dir& d) {
        std::vector<std::string> v;
        for (size_t i = 0; i < d.Count(); ++i)
            v.push_back(d[i].GetName());
        return v;
    };
    using V = std::vector<std::string>;
    // With FSYS_KIND_FILE the directory sub.txt is left out even though its name matches.
    EXPECT_EQ(names(Dir(DirEntry(m_root), WildCard("*.txt"), FSYS_KIND_FILE, FSYS_SORT_NAME)),
              (V{"a.txt", "b.txt"}));
    EXPECT_EQ(names(Dir(DirEntry(m_root), WildCard("*.txt"), FSYS_KIND_ALL,
                        FSYS_SORT_NAME | FSYS_SORT_DESCENDING)),
              (V{"sub.txt", "b.txt", "a.txt"}));
    // Sizes 1, 2 and 3 bytes give c.doc, b.txt, a.txt in ascending order.
    EXPECT_EQ(names(Dir(DirEntry(m_root), WildCard("*"), FSYS_KIND_FILE, FSYS_SORT_SIZE)),
              (V{"c.doc", "b.txt", "a.txt"}));
    EXPECT_EQ(names(Dir(DirEntry(m_root), WildCard("*"), FSYS_KIND_ALL,
                        FSYS_SORT_EXT | FSYS_SORT_DIRSFIRST)),
              (V{"sub.txt", "c.doc", "a.txt", "b.txt"}));
    EXPECT_EQ(names(Dir(DirEntry(m_root), WildCard("*"), FSYS_KIND_DIR)), (V{"sub.txt"}));
    // Entries come back as full paths under the listed directory.
    EXPECT_EQ(Dir(DirEntry(m_root), WildCard("*.doc"))[0], at("c.doc"));

    // Listing a missing directory yields an invalid Dir rather than an empty valid one.
    EXPECT_FALSE(Dir(at("missing")).IsValid());
}
