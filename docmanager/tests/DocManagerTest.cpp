// The document manager dialog driven through the interaction sink over real
// folders: groups and sections, the chosen documents, saving the working
// group, deleting and column widths.
#include "DocTestHost.h"
#include "DocTestSink.h"

#include "docmanager/DocBrowser.h"
#include "docmanager/DocManager.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/ImplDocConfig.h"
#include "platform/tools/Config.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FixedText.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace qk::docmgr::test {
namespace {

using Sink = DocTestSink;

// Each test runs with a DocTestSink installed, whose script stands in for the user while a dialog
// is up, over two real folders and a configuration with two saved groups; Letters lists both
// folders but GUIS=10 marks only the first, and Reports lists just the reports folder.
class DocManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = std::make_unique<Sink>();
        // A raw pointer is kept before ownership moves into InteractionSink, so tests can set
        // script and answer; it is used only until TearDown.
        sink = s.get();
        InteractionSink::Set(std::move(s));
        WriteDoc(letters, "a.txt", "Anna");
        WriteDoc(letters, "b.txt", "Bert");
        WriteDoc(letters, "c.txt", "Cleo");
        WriteDoc(reports, "r.txt", "Review");
        path = cfgDir.Write("dmgdump.cfg",
                            "[GENERAL]\nACTUALGROUP=1\n[GROUPS]\n0=Letters\n1=Reports\n"
                            "[0]\nGROUPNAME=Letters\nSECTION=Office\nSORTCOLUMNID=1\nPATHS=" +
                                letters.Path() + ";" + reports.Path() +
                                "\nGUIS=10\n"
                                "[1]\nGROUPNAME=Reports\nSECTION=Office\nPATHS=" +
                                reports.Path() + "\nGUIS=1\n");
        config = std::make_unique<Config>(path);
    }
    // Uninstalling the sink keeps this fixture's script out of any later test.
    void TearDown() override { InteractionSink::Set(nullptr); }

    // Collects names through GetFirstDoc and GetNextDoc until null, in the order the manager hands
    // them back.
    std::vector<std::string> Chosen(DocManager& m)
    {
        std::vector<std::string> names;
        for (DirEntry* e = m.GetFirstDoc(); e; e = m.GetNextDoc())
            names.push_back(e->GetName());
        return names;
    }

    Sink* sink = nullptr;
    qk::test::TempDir letters{"dmgletters"}, reports{"dmgreports"}, cfgDir{"dmgcfgdir"};
    std::string path;
    std::unique_ptr<Config> config;
};

TEST_F(DocManagerTest, OpenHandsBackTheChosenDocuments)
{
    TestManager m(config.get(), "", 0);
    // Runs inside Execute while the dialog is up; pressing button 10 or 11 ends it, as the return
    // values below show.
    sink->script = [&](Dialog&) {
        DocBrowser& b = *m.GetBrowser();
        ASSERT_EQ(b.GetRowCount(), 3); // only the marked folder of "Letters"
        auto* status = m.GetControl<FixedText>(20);
        EXPECT_EQ(status->GetText().substr(0, 2), "3 ");
        EXPECT_NE(status->GetText().find(letters.Path()), std::string::npos);
        // Control 10 stays disabled until a row is selected, then ends the dialog with RET_OK.
        EXPECT_FALSE(m.GetControl<Control>(10)->IsEnabled());
        b.SelectRow(0);
        b.SelectRow(2);
        EXPECT_TRUE(m.GetControl<Control>(10)->IsEnabled());
        m.GetControl<Button>(10)->Press();
    };
    EXPECT_EQ(m.Execute(), RET_OK);
    EXPECT_EQ(Chosen(m), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_EQ(m.IsReadOnly(), 0);
    EXPECT_EQ(m.GetConfig().substr(0, 24), "@DocManager[2.1][F][1][3");
    EXPECT_EQ(m.host.asked.size(), 3u);

    // Again: the configuration is not read again, but the folders are.
    ::unlink(path.c_str());
    // With the file unlinked the second run still lists the Letters folder, so the configuration
    // read earlier is kept; the new d.txt shows the folders are scanned again.
    WriteDoc(letters, "d.txt", "Dora");
    m.host.asked.clear();
    sink->script = [&](Dialog&) {
        EXPECT_EQ(m.GetBrowser()->GetRowCount(), 4);
        m.GetControl<Button>(11)->Press();
    };
    EXPECT_EQ(m.Execute(), RET_CANCEL);
    // Only d.txt reaches the host's list, so documents met in the first run are not asked about
    // again.
    EXPECT_EQ(m.host.asked, std::vector<std::string>{"d.txt"});
    EXPECT_EQ(m.GetFirstDoc(), nullptr);
}

TEST_F(DocManagerTest, ReadOnlyAndPrintingBelongToOpenMode)
{
    // Box 94 is shown only for a non-zero openMode, yet IsReadOnly follows openMode alone: in mode
    // 0 the checked box still yields 0.
    for (unsigned char openMode : {0, 1}) {
        TestManager m(config.get(), "", openMode);
        sink->script = [&](Dialog&) {
            auto* box = m.GetControl<CheckBox>(94);
            EXPECT_EQ(!box->GetQWidget()->isHidden(), openMode != 0); // the dialog is not shown
            box->Check(true);
            m.GetBrowser()->SelectRow(0);
            // Printing ends the dialog with DOCMGR_RET_PRINT instead of RET_OK.
            m.Command(CMD_PRINT_DOCS);
        };
        EXPECT_EQ(m.Execute(), DOCMGR_RET_PRINT);
        EXPECT_EQ(m.IsReadOnly(), openMode);
    }
}

TEST_F(DocManagerTest, GroupChangesAndQuerySave)
{
    TestManager m(config.get(), "", 0);
    sink->script = [&](Dialog&) {
        auto* groups = m.GetControl<ListBox>(93);
        ASSERT_EQ(groups->GetEntryCount(), 2);
        EXPECT_EQ(groups->GetSelectEntry(), "Letters");
        groups->SelectEntry("Reports");
        // GroupHdl switches groups and rescans, so the single document of the reports folder shows
        // and the current element becomes 2.
        m.GroupHdl(groups);
        EXPECT_EQ(m.GetBrowser()->GetRowCount(), 1);
        EXPECT_EQ(m.GetDocConfig()->GetCurGroupElement(), 2);
        // A change the user does not keep: the first saved group comes back.
        m.GetDocConfig()->GetWorkingGroup().titleFilter = "x";
        m.SetModified(true);
        sink->answer = RET_NO;
        m.QuerySave();
        EXPECT_EQ(m.GetDocConfig()->GetCurGroupElement(), 1);
        EXPECT_EQ(m.GetDocConfig()->GetWorkingGroup().name, "Letters");
        // One that is kept goes into the current group and the file.
        m.GetDocConfig()->GetWorkingGroup().titleFilter = "A*";
        // With RET_YES the titleFilter A* goes into Letters, which is saved group 0, as the file
        // check after Execute confirms.
        sink->answer = RET_YES;
        m.QuerySave();
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
    Config again(path);
    again.SetGroup("0");
    EXPECT_EQ(again.ReadKey("FILTERTITLE"), "A*");
    again.SetGroup("GENERAL");
    EXPECT_EQ(again.ReadKey("ACTUALGROUP"), "1");
}

TEST_F(DocManagerTest, DeleteKeepsTheRowsThatFail)
{
    TestManager m(config.get(), "", 0);
    sink->script = [&](Dialog&) {
        DocBrowser& b = *m.GetBrowser();
        for (long r = 0; r < 3; ++r)
            b.SelectRow(r);
        // b.txt goes behind the manager's back and cannot be deleted again.
        ASSERT_EQ(::unlink(letters.File("b.txt").c_str()), 0);
        // The yes answers the delete question; a.txt and c.txt go, and the failure on b.txt is
        // reported.
        sink->answer = RET_YES;
        m.Command(CMD_DELETE);
        EXPECT_EQ(b.GetRowCount(), 1);
        // The row that failed stays listed but unselected, and the status count follows the one
        // row left.
        EXPECT_EQ(b.GetSelectRowCount(), 0);
        EXPECT_EQ(m.GetControl<FixedText>(20)->GetText().substr(0, 2), "1 ");
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
    ASSERT_EQ(sink->messages.size(), 2u); // the question and one failure
    EXPECT_NE(sink->messages[1].find("b.txt"), std::string::npos);
    EXPECT_FALSE(DirEntry(letters.File("a.txt")).Exists());
    EXPECT_FALSE(DirEntry(letters.File("c.txt")).Exists());
}

TEST_F(DocManagerTest, ColumnWidthsGoToTheCurrentGroup)
{
    TestManager m(config.get(), "", 0);
    sink->script = [&](Dialog&) {
        DocBrowser& b = *m.GetBrowser();
        // After the width is set, ColumnResized hands it on; the file checks below expect 77 under
        // COLUMNWIDTH2 of saved group 0.
        b.SetColumnWidth(3, 77);
        b.ColumnResized(3);
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
    Config again(path);
    again.SetGroup("0"); // "Letters" is saved group 0, element 1
    EXPECT_EQ(again.ReadKey("COLUMNWIDTH2"), "77");
    // Reports, not the current group, must have no COLUMNWIDTH2 key, or no section at all.
    EXPECT_FALSE(again.HasGroup("1") && [&] {
        again.SetGroup("1");
        return again.HasKey("COLUMNWIDTH2");
    }());
}

TEST_F(DocManagerTest, SummaryModeAndHeaderDoubleClick)
{
    qk::test::TempDir empty("dmgempty");
    // A group over an empty folder leaves the browser with no rows, so fitting a column has no
    // text to measure.
    const std::string cfg = cfgDir.Write(
        "empty.cfg", "[GROUPS]\n0=None\n[0]\nGROUPNAME=None\nPATHS=" + empty.Path() + "\nGUIS=1\n");
    Config c(cfg);
    TestManager m(&c, "", 0);
    sink->script = [&](Dialog&) {
        DocBrowser& b = *m.GetBrowser();
        ASSERT_EQ(b.GetRowCount(), 0);
        ASSERT_EQ(b.ColCount(), 20);
        // A double click on the title column's header fits it to no rows.
        const Rectangle title = b.GetFieldRectPixel(0, 3);
        // Pressed three pixels right of the title column's left edge, near the top, to land in its
        // header.
        b.MouseButtonDown(MouseEvent(Point(title.left + 3, 2), 2, MOUSE_LEFT, 0));
        EXPECT_EQ(b.GetColumnWidth(3), 8);

        const long width = b.GetSizePixel().width;
        auto* summary = m.GetControl<CheckBox>(95);
        summary->Check(true);
        // Summary mode shows only column id 1 with single selection and a narrower browser;
        // switching back restores all 20 columns, multiple selection and the exact earlier width.
        m.SummaryHdl(summary);
        EXPECT_EQ(b.ColCount(), 1);
        EXPECT_EQ(b.GetColumnId(0), 1);
        EXPECT_EQ(b.GetSelectionMode(), BROWSER_SINGLESELECT);
        EXPECT_LT(b.GetSizePixel().width, width);
        summary->Check(false);
        m.SummaryHdl(summary);
        EXPECT_EQ(b.ColCount(), 20);
        EXPECT_EQ(b.GetSelectionMode(), BROWSER_MULTISELECT);
        EXPECT_EQ(b.GetSizePixel().width, width);
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
}

TEST_F(DocManagerTest, StartPathsAreUsedWhenTheGroupHasNoActiveFolder)
{
    // This group has no PATHS and no marks, so the start path reports.Path() supplies the folder
    // listed.
    const std::string bare = cfgDir.Write("bare.cfg", "[GROUPS]\n0=Any\n[0]\nGROUPNAME=Any\n");
    Config c(bare);
    TestManager m(&c, reports.Path(), 0);
    sink->script = [&](Dialog&) {
        EXPECT_EQ(m.GetBrowser()->GetRowCount(), 1);
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
    TestManager suffixOnly(&c, "/*", 0);
    EXPECT_EQ(suffixOnly.GetStartPaths(), "");
}

} // namespace
} // namespace qk::docmgr::test
