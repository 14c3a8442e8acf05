// Copy, move, rename and new folder on real files through the document
// manager: failures reported one by one, nothing copied onto itself or
// replaced without asking, moves across file systems (a tmpfs in a private
// mount namespace), and a move whose source cannot go, as user nobody.
#include "DocTestHost.h"
#include "DocTestSink.h"

#include "docmanager/DocBrowser.h"
#include "docmanager/DocCopyDialog.h"
#include "docmanager/DocDirBox.h"
#include "docmanager/DocFolderDialog.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocRenameDialog.h"
#include "platform/tools/Config.h"
#include "platform/tools/testing/RunSelf.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PushButton.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qk::docmgr::test {
namespace {

// Each test starts with a.txt, b.txt and c.txt in docs, and a configuration whose only group lists
// that folder. The tests take rows 0, 1 and 2 to be a.txt, b.txt and c.txt in that order.
class DocFileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            WriteDoc(docs, n, std::string("Title of ") + n);
        UseFolder(docs.Path());
    }
    void UseFolder(const std::string& folder)
    {
        // ACTUALGROUP=1 makes this group current, so the manager opens on its folder. Each call
        // rewrites the file and replaces the Config, which drops any earlier one.
        path = cfgDir.Write("dmgdump.cfg", "[GENERAL]\nACTUALGROUP=1\n[GROUPS]\n0=Docs\n[0]\n"
                                           "GROUPNAME=Docs\nSECTION=Office\nSORTCOLUMNID=1\n"
                                           "PATHS=" +
                                               folder + "\nGUIS=1\n");
        config = std::make_unique<Config>(path);
    }
    // Runs the manager: selects `rows`, runs `command`, and hands the
    // command's dialog to `dialog`; the manager then closes.
    void Run(std::initializer_list<long> rows, uint16_t command,
             const std::function<void(Dialog&)>& dialog)
    {
        // A fresh manager for each Run, so every run reads the folder as it now is on disk.
        manager = std::make_unique<TestManager>(config.get(), "", 0);
        // The script is called for each dialog that is run: for the manager it selects the rows
        // and issues the command; any other dialog is the command's own dialog and goes to
        // `dialog`. The references it captures stay valid because Execute returns before Run does.
        sink->script = [&](Dialog& d) {
            if (&d != manager.get()) {
                dialog(d);
                return;
            }
            for (long r : rows)
                manager->GetBrowser()->SelectRow(r);
            // Cleared just before the command, so that `scanned` records only what the command
            // caused: the host being asked for document information, or a change in the row count.
            manager->host.asked.clear();
            rowsBefore = manager->GetBrowser()->GetRowCount();
            manager->Command(command);
            rowsAfter = manager->GetBrowser()->GetRowCount();
            scanned = !manager->host.asked.empty() || rowsAfter != rowsBefore;
            manager->GetControl<Button>(11)->Press();
        };
        manager->Execute();
    }

    ScopedSink sink;
    qk::test::TempDir docs{"dmgdocs"}, target{"dmgtarget"}, cfgDir{"dmgcfg"};
    std::string path;
    std::unique_ptr<Config> config;
    std::unique_ptr<TestManager> manager;
    long rowsBefore = 0, rowsAfter = 0;
    bool scanned = false;
};

// Picks `folder` in the copy dialog's tree (as the user would) and OK.
void CopyInto(Dialog& d, const std::string& folder, bool move)
{
    // The dialog's default state is checked before use: no folder is selected and OK is disabled.
    auto& dlg = dynamic_cast<DocCopyDialog&>(d);
    // Nothing is chosen yet: OK is off and, called anyway, copies nothing.
    EXPECT_FALSE(dlg.GetOK()->IsEnabled());
    EXPECT_EQ(dlg.GetDirBox()->GetSelectEntryPos(), LISTBOX_ENTRY_NOTFOUND);
    dlg.OKHdl(nullptr);
    EXPECT_EQ(dlg.GetCount(), 0);
    EXPECT_EQ(dlg.GetResult(), RET_CANCEL);
    // Selecting a folder from code fires no handler, so DirectoriesHdl is called by hand, as the
    // user's choice would do; the assert then checks that the tree really selected `folder`.
    dlg.GetDirBox()->SelectDir(folder);
    dlg.DirectoriesHdl(dlg.GetDirBox());
    ASSERT_EQ(dlg.GetDirBox()->GetDir(dlg.GetDirBox()->GetSelectEntryPos()), folder);
    dlg.GetMoveBox()->Check(move);
    dlg.GetOK()->Press();
    EXPECT_EQ(dlg.GetResult(), RET_OK);
}

TEST_F(DocFileCommandsTest, CopyReportsEachFailureAndCountsTheRest)
{
    uint16_t count = 0;
    Run({0, 1, 2}, CMD_COPY, [&](Dialog& d) {
        // b.txt is removed after it was selected but before the copy, so its copy fails while
        // a.txt and c.txt go through. The rescan afterwards finds only two documents.
        ASSERT_EQ(::unlink(docs.File("b.txt").c_str()), 0); // gone behind our back
        CopyInto(d, target.Path(), false);
        count = dynamic_cast<DocCopyDialog&>(d).GetCount();
    });
    EXPECT_EQ(count, 2);
    ASSERT_EQ(sink->messages.size(), 1u);
    EXPECT_EQ(sink->messages[0], "The document b.txt could not be copied.");
    EXPECT_EQ(target.Read("a.txt"), docs.Read("a.txt"));
    EXPECT_EQ(target.Read("c.txt"), docs.Read("c.txt"));
    struct stat st {};
    ASSERT_EQ(::stat(target.File("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1500000000); // the time is kept
    EXPECT_TRUE(scanned);
    EXPECT_EQ(rowsAfter, 2);
}

TEST_F(DocFileCommandsTest, NoCopyOntoItselfAndNoSilentReplace)
{
    target.Write("a.txt", "someone else's");
    target.Write("c.txt", "older");
    // Every question in this test is answered No until the answer is set again below.
    sink->answer = RET_NO;
    uint16_t count = 9;
    Run({0, 2}, CMD_COPY, [&](Dialog& d) {
        // First the documents' own folder: refused, one message each.
        auto& dlg = dynamic_cast<DocCopyDialog&>(d);
        // The copy goes to the documents' own folder, and OK is called straight away without
        // CopyInto. Both documents are refused with a message each, nothing changes, and so
        // nothing is scanned again.
        dlg.GetDirBox()->SelectDir(docs.Path());
        dlg.DirectoriesHdl(dlg.GetDirBox());
        dlg.OKHdl(nullptr);
        count = dlg.GetCount();
    });
    EXPECT_EQ(count, 0);
    ASSERT_EQ(sink->messages.size(), 2u);
    EXPECT_EQ(sink->messages[0], "The document a.txt is already in this folder.");
    EXPECT_NE(docs.Read("a.txt").find("Title of a.txt"), std::string::npos);
    EXPECT_FALSE(scanned);

    // Into a folder holding both names: each question answered No keeps
    // the other file; answered Yes, the copy replaces it.
    sink->messages.clear();
    // The target already holds a.txt and c.txt. Both questions are answered No, so the count stays
    // 0 and the only messages are the two questions.
    Run({0, 2}, CMD_COPY, [&](Dialog& d) {
        CopyInto(d, target.Path(), false);
        count = dynamic_cast<DocCopyDialog&>(d).GetCount();
    });
    EXPECT_EQ(count, 0);
    EXPECT_EQ(sink->messages,
              (std::vector<String>{"The folder already holds a file named a.txt. Replace it?",
                                   "The folder already holds a file named c.txt. Replace it?"}));
    EXPECT_EQ(target.Read("a.txt"), "someone else's");
    EXPECT_EQ(target.Read("c.txt"), "older");
    sink->answer = RET_YES;
    sink->messages.clear();
    // Answered Yes: both files are replaced, the count is 2, and the only two messages are the
    // questions.
    Run({0, 2}, CMD_COPY, [&](Dialog& d) {
        CopyInto(d, target.Path(), false);
        count = dynamic_cast<DocCopyDialog&>(d).GetCount();
    });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(target.Read("a.txt"), docs.Read("a.txt"));
    EXPECT_EQ(sink->messages.size(), 2u); // the two questions, no failure
}

TEST_F(DocFileCommandsTest, MoveWithinOneFileSystem)
{
    uint16_t count = 0;
    // Row 1 is b.txt. Moving it removes it from the documents' folder, so the rescan finds two
    // rows.
    Run({1}, CMD_COPY, [&](Dialog& d) {
        CopyInto(d, target.Path(), true);
        count = dynamic_cast<DocCopyDialog&>(d).GetCount();
    });
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(DirEntry(docs.File("b.txt")).Exists());
    EXPECT_NE(target.Read("b.txt").find("Title of b.txt"), std::string::npos);
    EXPECT_EQ(rowsAfter, 2);
}

// The inner half of MoveAcrossFileSystems, run in a private mount
// namespace where QK_DM_TMPFS is a tmpfs; QK_DM_EXPECT says whether the
// sources can be removed ("moved") or not ("kept", run as nobody).
TEST_F(DocFileCommandsTest, DISABLED_MoveInNamespace)
{
    // The gtest name prefix DISABLED_ keeps this test out of normal runs; MoveAcrossFileSystems
    // starts it in a child process with these three variables set, and it stops at once when any
    // of them is missing.
    const char* tmpfs = std::getenv("QK_DM_TMPFS");
    const char* expect = std::getenv("QK_DM_EXPECT");
    const char* folder = std::getenv("QK_DM_DOCS");
    ASSERT_TRUE(tmpfs && expect && folder);
    // The configuration is rewritten to point at the folder handed in by the parent, replacing the
    // one SetUp made.
    UseFolder(folder);
    uint16_t count = 9;
    Run({0, 1}, CMD_COPY, [&](Dialog& d) {
        CopyInto(d, tmpfs, true);
        count = dynamic_cast<DocCopyDialog&>(d).GetCount();
    });
    const bool moved = std::string(expect) == "moved";
    // Rows 0 and 1 are a.txt and b.txt. When the move succeeds, both are counted and only c.txt
    // remains, so one row. When the sources cannot be removed, the count is 0, each document gets
    // one message, no copy is left on the tmpfs, and all three rows remain.
    EXPECT_EQ(count, moved ? 2 : 0);
    EXPECT_EQ(sink->messages.size(), moved ? 0u : 2u);
    for (const char* n : {"a.txt", "b.txt"}) {
        EXPECT_EQ(DirEntry(std::string(folder) + "/" + n).Exists(), !moved) << n;
        EXPECT_EQ(DirEntry(std::string(tmpfs) + "/" + n).Exists(), moved) << n;
    }
    EXPECT_EQ(rowsAfter, moved ? 1 : 3);
}

TEST_F(DocFileCommandsTest, MoveAcrossFileSystems)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a tmpfs mount needs root";
    for (const std::string how : {"moved", "kept"}) {
        SCOPED_TRACE(how);
        // Fresh folders for each pass, so the "kept" pass does not see what the "moved" pass left.
        qk::test::TempDir own("dmgown"), tmpfs("dmgtmpfs");
        for (const char* n : {"a.txt", "b.txt", "c.txt"})
            WriteDoc(own, n, n);
        if (how == "kept") {
            // Nobody may read the documents and write the tmpfs, but not
            // remove anything from the documents' folder.
            ::chmod(own.Path().c_str(), 0755);
            for (const char* n : {"a.txt", "b.txt", "c.txt"})
                ::chmod(own.File(n).c_str(), 0644);
        }
        // The child gets a private environment and the namespace prefix; the prefix's flag is true
        // only for the "kept" pass, the one the test describes as running as nobody. The filter
        // names the disabled inner test.
        const qk::test::ProgramResult run =
            qk::test::RunSelf({"TMPDIR=/tmp", "HOME=/tmp", "XDG_CONFIG_HOME=/tmp",
                               "XDG_RUNTIME_DIR=", "QK_DM_TMPFS=" + tmpfs.Path(),
                               "QK_DM_DOCS=" + own.Path(), "QK_DM_EXPECT=" + how},
                              qk::test::TmpfsNamespacePrefix("QK_DM_TMPFS", how == "kept"),
                              "DocFileCommandsTest.DISABLED_MoveInNamespace");
        // These two exit codes are taken to mean the child could not be started in a mount
        // namespace, so the test is skipped rather than failed.
        if (run.exitCode == -1 || run.exitCode == 127)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ(run.exitCode, 0) << run.output << run.error;
        // Only a.txt and b.txt were selected, so c.txt stays in both passes, and a.txt stays only
        // when the move was refused.
        EXPECT_EQ(DirEntry(own.File("a.txt")).Exists(), how == "kept");
        EXPECT_TRUE(DirEntry(own.File("c.txt")).Exists());
    }
}

TEST_F(DocFileCommandsTest, RenameCases)
{
    // taken.txt gives a name that already exists; sorted after a.txt, it leaves row 0 as a.txt.
    docs.Write("taken.txt", "another document");
    struct Case {
        std::string newName;
        short answer;
        uint16_t count;
        std::string message; // "" for none
        std::string exists;  // the document's name afterwards
    } cases[] = {
        {"a.txt", RET_YES, 0, "", "a.txt"},
        {"../a.txt", RET_YES, 0,
         "A name may not contain \"/\" and may not be \".\" or \"..\": ../a.txt", "a.txt"},
        {"..", RET_YES, 0, "A name may not contain \"/\" and may not be \".\" or \"..\": ..",
         "a.txt"},
        {"taken.txt", RET_NO, 0, "The folder already holds a file named taken.txt. Replace it?",
         "a.txt"},
        {"renamed.txt", RET_YES, 1, "", "renamed.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        sink->messages.clear();
        sink->answer = c.answer;
        uint16_t count = 9;
        Run({0}, CMD_RENAME, [&](Dialog& d) {
            auto& dlg = dynamic_cast<DocRenameDialog&>(d);
            EXPECT_EQ(dlg.GetNewNameField()->GetText(), "a.txt");
            // Emptying the field must disable OK. ModifyHdl is called by hand because SetText from
            // code fires no handler.
            dlg.GetNewNameField()->SetText(String());
            dlg.ModifyHdl(dlg.GetNewNameField());
            EXPECT_FALSE(dlg.GetOK()->IsEnabled());
            dlg.GetNewNameField()->SetText(c.newName);
            dlg.ModifyHdl(dlg.GetNewNameField());
            dlg.GetOK()->Press();
            EXPECT_EQ(dlg.GetResult(), RET_OK);
            count = dlg.GetCount();
        });
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(sink->messages.empty() ? std::string() : sink->messages[0], c.message);
        EXPECT_TRUE(DirEntry(docs.File(c.exists)).Exists());
        EXPECT_EQ(docs.Read("taken.txt"), "another document");
        // The folder is read again only when a rename actually happened.
        EXPECT_EQ(scanned, c.count != 0);
    }
}

TEST_F(DocFileCommandsTest, NewFolder)
{
    // The folder dialog is built on its own, with no manager, so its messages are read straight
    // from the sink.
    DocTestSink& inner = *sink;
    struct Case {
        std::string parent, name;
        bool made;
        std::string message;
    } cases[] = {
        {target.Path(), "fresh", true, ""},
        {target.Path(), "fresh", false,
         "The folder " + target.Path() + "/fresh could not be created."},
        {target.File("missing"), "x", false,
         "The folder " + target.File("missing") + "/x could not be created."},
        {target.Path(), "a/b", false,
         "A name may not contain \"/\" and may not be \".\" or \"..\": a/b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parent + " " + c.name);
        inner.messages.clear();
        DocFolderDialog dlg(nullptr, DirEntry(c.parent));
        EXPECT_NE(dlg.GetText().find("[" + c.parent + "]"), std::string::npos);
        // Control 18 is the button this test presses as OK; it stays disabled until a name has
        // been entered.
        auto* ok = dlg.GetControl<Button>(18);
        EXPECT_FALSE(ok->IsEnabled());
        dlg.GetNameField()->SetText(c.name);
        dlg.ModifyHdl(dlg.GetNameField());
        ASSERT_TRUE(ok->IsEnabled());
        ok->Press();
        // The result is RET_OK even when no folder could be made. GetFolder() reports IsCurrent()
        // exactly in the cases where no folder was made.
        EXPECT_EQ(dlg.GetResult(), RET_OK);
        EXPECT_EQ(dlg.GetFolder().IsCurrent(), !c.made);
        EXPECT_EQ(inner.messages.empty() ? std::string() : inner.messages[0], c.message);
    }
    EXPECT_TRUE(DirEntry(target.File("fresh")).Exists(FSYS_KIND_DIR));
}

} // namespace
} // namespace qk::docmgr::test
