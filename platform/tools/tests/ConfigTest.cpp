// Tests of the INI reader/writer: order and raw values kept, case-blind
// names, malformed lines, atomic writes; Python's configparser reads back.
#include "platform/tools/Config.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace qk;
namespace fs = std::filesystem;

namespace {

// Fixture giving each test a fresh temporary directory and an INI path inside it. The three
// members depend on declaration order: m_dir reads m_tmp and m_path reads m_dir, so reordering
// them would read members that are not yet constructed.
class ConfigTest : public ::testing::Test {
protected:
    // Replaces the whole file at m_path with text, so each test starts from exactly the bytes it
    // lists.
    void write(const std::string& text) const { test::WriteFile(m_path, text); }
    std::string read() const { return test::ReadFile(m_path); }
    const test::TempDir m_tmp{"qkcfg"};
    const std::string m_dir = m_tmp.Path();
    const std::string m_path = m_dir + "/test.ini";
};

// Mixes CRLF and LF endings and covers one case of each kind: a ';' comment, a key before any
// header, spaces around '=', a second '=' inside a value, a line with no '=', a blank line, an
// unclosed header, a key-less line, and a repeated header that differs only in case.
const char* SAMPLE = ";QKH help configuration\r\n"
                     "top=before any group\r\n"
                     "[Keywords]\r\n"
                     "Zebra=3\r\n"
                     "apple = 1 ; not a comment\r\n"
                     "this line is malformed\r\n"
                     "Mango=a=b\r\n"
                     "\r\n"
                     "[Directories-UNIX]\n"
                     "Config-Dir=$(inst)/config\n"
                     "[broken\n"
                     "=no key\n"
                     "[keywords]\n"
                     "late=4\n";

} // namespace

TEST_F(ConfigTest, ReadsGroupsAndKeysInFileOrder)
{
    write(SAMPLE);
    Config cfg(m_path);
    ASSERT_TRUE(cfg.IsFileRead());
    // Two groups, not four: "[broken" is not a header, and "[keywords]" merges into "Keywords"
    // rather than adding a third.
    EXPECT_EQ(cfg.GetGroupCount(), 2);
    EXPECT_EQ(cfg.GetGroupName(0), "Keywords");
    EXPECT_EQ(cfg.GetGroupName(1), "Directories-UNIX");
    // An index past the last group yields an empty name instead of failing.
    EXPECT_EQ(cfg.GetGroupName(2), "");

    cfg.SetGroup("KEYWORDS");
    // The four keys are Zebra, apple, Mango and late, in file order. "this line is malformed" is
    // not a key, and "=no key" belongs to Directories-UNIX but has no name.
    ASSERT_EQ(cfg.GetKeyCount(), 4); // the repeated [keywords] header joins the first
    const std::pair<const char*, const char*> expected[] = {
        {"Zebra", "3"}, {"apple", " 1 ; not a comment"}, {"Mango", "a=b"}, {"late", "4"}};
    for (uint16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cfg.GetKeyName(i), expected[i].first);
        EXPECT_EQ(cfg.ReadKey(i), expected[i].second);
    }
    EXPECT_EQ(cfg.ReadKey("APPLE"), " 1 ; not a comment");
    EXPECT_EQ(cfg.ReadKey("missing", "dflt"), "dflt");
    EXPECT_EQ(cfg.GetKeyName(9), "");

    cfg.SetGroup("directories-unix");
    EXPECT_EQ(cfg.ReadKey("config-dir"), "$(inst)/config");
    // An empty group name selects the lines before the first header.
    cfg.SetGroup("");
    EXPECT_EQ(cfg.ReadKey("top"), "before any group");
    cfg.SetGroup("nope");
    EXPECT_EQ(cfg.GetKeyCount(), 0);
    // Selecting groups and reading keys, including missing ones, does not mark the configuration
    // modified.
    EXPECT_FALSE(cfg.IsModified());
}

TEST_F(ConfigTest, WritesBackKeepingEverythingElse)
{
    write(SAMPLE);
    {
        Config cfg(m_path);
        cfg.SetGroup("keywords");
        // Matching is case-blind, but the line keeps its spelling "Zebra" and only its value
        // changes.
        EXPECT_TRUE(cfg.WriteKey("zebra", "30"));      // changed in place, name kept
        EXPECT_TRUE(cfg.WriteKey("Kiwi", " spaced ")); // appended after the last key
        cfg.DeleteKey("mango");
        cfg.SetGroup("Debug");
        EXPECT_TRUE(cfg.WriteKey("System", "1")); // new group at the end
        // A name containing '=' and a value containing a newline are refused with false, and
        // nothing is written for them.
        EXPECT_FALSE(cfg.WriteKey("bad=name", "x"));
        EXPECT_FALSE(cfg.WriteKey("name", "two\nlines"));
        EXPECT_TRUE(cfg.Flush());
    }
    // Every line is written back with LF. The repeated [keywords] header disappears and its line
    // late=4 moves up into the first Keywords block. Kiwi follows late, before the block's blank
    // line. The Mango line is gone. Malformed lines are kept, and the new group follows a blank
    // line.
    EXPECT_EQ(read(), ";QKH help configuration\n"
                      "top=before any group\n"
                      "[Keywords]\n"
                      "Zebra=30\n"
                      "apple = 1 ; not a comment\n"
                      "this line is malformed\n"
                      "late=4\n"
                      "Kiwi= spaced \n"
                      "\n"
                      "[Directories-UNIX]\n"
                      "Config-Dir=$(inst)/config\n"
                      "[broken\n"
                      "=no key\n"
                      "\n"
                      "[Debug]\n"
                      "System=1\n");
    Config again(m_path);
    again.SetGroup("keywords");
    EXPECT_EQ(again.ReadKey("kiwi"), " spaced ");
    // Zebra, apple, late and Kiwi: four keys after one was added and one deleted.
    EXPECT_EQ(again.GetKeyCount(), 4);
}

TEST_F(ConfigTest, RepeatedHeadersContinueBeforeTheGroupsTrailingBlanks)
{
    // Group "a" appears under three headers ([a], [A], [a]) with [b] in between, and k is defined
    // twice.
    write("[a]\nk=1\n\n\n[b]\nx=1\n[A]\nm=2\n\nn=3\n[a]\no=4\nk=dup\n");
    Config cfg(m_path);
    cfg.SetGroup("a");
    // The keys are k, m, n, o, k: lines from later headers join the first group.
    ASSERT_EQ(cfg.GetKeyCount(), 5);
    EXPECT_EQ(cfg.GetKeyName(3), "o");
    // With a duplicated name, the earliest line answers, and DeleteKey removes only that line, so
    // the later "dup" becomes visible.
    EXPECT_EQ(cfg.ReadKey("K"), "1"); // the first line of a name answers
    cfg.DeleteKey("k");
    EXPECT_EQ(cfg.ReadKey("k"), "dup");
    EXPECT_TRUE(cfg.WriteKey("p", "5"));
    // After the delete the keys are m, n, o, k, p, so the new key lands at index 4.
    EXPECT_EQ(cfg.GetKeyName(4), "p");
    ASSERT_TRUE(cfg.Flush());
    // The moved lines are placed before the first block's two trailing blank lines, the blank line
    // inside the [A] block survives, and the empty header lines for [A] and the second [a] are
    // dropped.
    EXPECT_EQ(read(), "[a]\nm=2\n\nn=3\no=4\nk=dup\np=5\n\n\n[b]\nx=1\n");
}

// Sizes that once took seconds to minutes: reading and walking them is one
// pass. These check the structure only; how fast is for the benchmarks.
TEST_F(ConfigTest, LargeFilesKeepEveryKeyAndGroup)
{
    std::string text = "[Titles]\n";
    // 65535 keys is the largest count a uint16_t index can reach.
    for (unsigned i = 1; i <= 65535; ++i)
        text += std::to_string(i) + "=Title " + std::to_string(i) + "\n";
    for (unsigned i = 0; i < 40000; ++i)
        text += "[Empty" + std::to_string(i) + "]\n\n";
    // A 200000-character value made only of ';' must come back whole, not be cut as a comment.
    text += "[keywords]\nk=" + std::string(200000, ';') + "\n";
    write(text);

    Config cfg(m_path);
    cfg.SetGroup("TITLES");
    ASSERT_EQ(cfg.GetKeyCount(), 65535);
    size_t walked = 0;
    for (uint16_t i = 0; i < cfg.GetKeyCount(); ++i)
        walked += cfg.GetKeyName(i) == std::to_string(i + 1) &&
                  cfg.ReadKey(i) == "Title " + std::to_string(i + 1);
    EXPECT_EQ(walked, 65535u);
    EXPECT_EQ(cfg.ReadKey("65535"), "Title 65535");
    // 40002 groups: Titles, the 40000 Empty groups and keywords.
    EXPECT_EQ(cfg.GetGroupCount(), 40002);
    // Index 40000 is Empty39999 because Titles takes index 0.
    EXPECT_EQ(cfg.GetGroupName(40000), "Empty39999");
    EXPECT_TRUE(cfg.HasGroup("EMPTY39999"));
    cfg.SetGroup("Keywords");
    EXPECT_EQ(cfg.ReadKey("k").size(), 200000u);

    cfg.SetGroup("Empty20000");
    EXPECT_TRUE(cfg.WriteKey("x", "1"));
    cfg.DeleteGroup("empty0");
    ASSERT_TRUE(cfg.Flush());
    // Deleting [Empty0] removes its 10 bytes "[Empty0]\n\n", and the new line "x=1\n" adds 4.
    EXPECT_EQ(read().size(), text.size() - std::string("[Empty0]\n\n").size() + 4);
    Config again(m_path);
    again.SetGroup("empty20000");
    EXPECT_EQ(again.ReadKey("x"), "1");
    EXPECT_FALSE(again.HasGroup("Empty0"));
}

TEST_F(ConfigTest, NewFileIsWrittenAtomicallyOnDestruction)
{
    const std::string nested = m_dir + "/new/dir/made.ini";
    {
        // The file and its two parent directories do not exist yet, so nothing is read. The
        // destructor must create the directories and write the file without an explicit Flush.
        Config cfg(nested);
        EXPECT_FALSE(cfg.IsFileRead());
        cfg.SetGroup("Versions");
        cfg.WriteKey("Quendra 4.0/364", "/opt/quendra");
        cfg.WriteKey("Vellum", "x");
    }
    EXPECT_EQ(test::ReadFile(nested), "[Versions]\nQuendra 4.0/364=/opt/quendra\nVellum=x\n");
    // No temporary file is left behind.
    size_t files = 0;
    // Exactly one entry means any temporary used for the write was renamed or removed.
    for (const auto& e : fs::directory_iterator(m_dir + "/new/dir")) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(ConfigTest, PythonReadsWhatWeWrite)
{
    {
        Config cfg(m_path);
        cfg.SetGroup("Titles");
        // Non-ASCII UTF-8 bytes and '&' must reach Python unchanged.
        cfg.WriteKey("page1.htm", "Grüße & more");
        // '%' would start an interpolation in configparser by default, hence interpolation=None in
        // the script. Its default settings also take no inline ';' comments, so "a=b; %c" must
        // read back verbatim.
        cfg.WriteKey("page2.htm", "a=b; %c");
    }
    const qk::test::ProgramResult run =
        qk::test::RunProgram({"/usr/bin/python3", "-c",
                              "import configparser,sys\n"
                              "c=configparser.ConfigParser(interpolation=None)\n"
                              "c.read(sys.argv[1], encoding='utf-8')\n"
                              "print(c['Titles']['page1.htm']); print(c['Titles']['page2.htm'])",
                              m_path});
    // On failure, the script's error output is shown.
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.output, "Grüße & more\na=b; %c\n");
}

TEST_F(ConfigTest, FailedWriteKeepsChangesAndLeavesNoTemporary)
{
    // A directory where the file should be: the final rename cannot happen.
    fs::create_directory(m_path);
    Config cfg(m_path);
    cfg.SetGroup("A");
    cfg.WriteKey("k", "new");
    EXPECT_FALSE(cfg.Flush());
    // A failed Flush keeps the pending changes and the modified flag, so a later Flush can still
    // write them.
    EXPECT_TRUE(cfg.IsModified());
    EXPECT_TRUE(fs::is_directory(m_path));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(m_dir)) {
        (void)e;
        ++entries;
    }
    // The temporary created for the failed write must have been removed.
    EXPECT_EQ(entries, 1u); // only the directory itself
    fs::remove(m_path);
    // The same unsaved change succeeds once the obstacle is gone.
    EXPECT_TRUE(cfg.Flush());
    EXPECT_EQ(read(), "[A]\nk=new\n");
}

TEST(ConfigNames, DefaultDirectoryAndNames)
{
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // getenv's pointer may not survive setenv, so the old value is copied before it is
    // overwritten.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
    // XDG_CONFIG_HOME, when set, is returned as the directory.
    EXPECT_EQ(Config::GetDefDirectory(), "/tmp/xdg-test");
    unsetenv("XDG_CONFIG_HOME");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/someone", 1);
    // Without XDG_CONFIG_HOME, ".config" under HOME is used.
    EXPECT_EQ(Config::GetDefDirectory(), "/home/someone/.config");
    setenv("HOME", oldHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_EQ(Config::GetConfigName("/etc/quendra", "zorpa"), "/etc/quendra/zorpa.ini");
    // A root directory gives "/zhelp.ini", not a doubled slash.
    EXPECT_EQ(Config::GetConfigName("/", "zhelp"), "/zhelp.ini");
}
