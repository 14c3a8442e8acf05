// The printed document list read back with pdftotext (a header line and
// n - 1 rows per page, no page with the header alone after the last row, a
// page image beside the test binary), the column choice, and the summary
// window asking the host once per document.
#include "DocTestHost.h"
#include "DocTestSink.h"

#include "docmanager/DocBrowser.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocPrintDialog.h"
#include "docmanager/DocPrintingDlg.h"
#include "docmanager/DocSummaryWindow.h"
#include "platform/tools/Config.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/PushButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

namespace qk::docmgr::test {
namespace {

// The non-empty lines of each page of a PDF.
std::vector<std::vector<std::string>> PdfPages(const std::string& pdf)
{
    std::vector<std::vector<std::string>> pages;
    std::istringstream all(qk::test::RunProgram({"pdftotext", "-layout", pdf, "-"}).output);
    std::string page;
    while (std::getline(all, page, '\f')) {
        std::vector<std::string> lines;
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);)
            if (line.find_first_not_of(' ') != std::string::npos)
                lines.push_back(line);
        pages.push_back(lines);
    }
    if (!pages.empty() && pages.back().empty())
        pages.pop_back(); // after the last form feed
    return pages;
}

class DocPrintTest : public ::testing::Test {
protected:
    void Fill(size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "doc%04zu.txt", i);
            WriteDoc(docs, name, "Title " + std::to_string(i));
        }
        path = cfgDir.Write(
            "dmgdump.cfg",
            "[GENERAL]\nACTUALGROUP=1\n[GROUPS]\n0=Docs\n[0]\nGROUPNAME=Docs\nSECTION=Office\n"
            "SORTCOLUMNID=1\nPATHS=" +
                docs.Path() + "\nGUIS=1\n");
        config = std::make_unique<Config>(path);
    }
    // Prints the list with the columns `keep` (titles; empty: all) into
    // `pdf`; `lines` is set to the lines a page holds.
    void Print(const std::string& pdf, const std::vector<std::string>& keep, long* lines = nullptr)
    {
        TestManager m(config.get(), "", 0);
        sink->script = [&](Dialog& d) {
            if (auto* p = dynamic_cast<DocPrintDialog*>(&d)) {
                Printer& printer = p->GetPrinter();
                printer.SetOutputFileName(pdf);
                if (lines)
                    *lines = printer.PixelToLogic(printer.GetOutputSizePixel(), MapMode(MAP_TWIP))
                                 .height /
                             printer.GetTextHeight();
                ListBox& cols = *p->GetColumnsBox();
                EXPECT_EQ(cols.GetSelectEntryCount(), cols.GetEntryCount());
                for (uint16_t i = 0; !keep.empty() && i < cols.GetEntryCount(); ++i)
                    cols.SelectEntryPos(i, std::find(keep.begin(), keep.end(), cols.GetEntry(i)) !=
                                               keep.end());
                p->ColumnsHdl(&cols);
                p->GetOK()->Press();
                EXPECT_EQ(p->GetResult(), RET_CANCEL);
            } else if (auto* progress = dynamic_cast<DocPrintingDlg*>(&d)) {
                progress->GetTimer().Timeout(); // the job has ended: it closes
                EXPECT_FALSE(progress->GetTimer().IsActive());
            } else {
                m.Command(CMD_PRINT_LIST);
                m.GetControl<Button>(11)->Press();
            }
        };
        m.Execute();
    }

    ScopedSink sink;
    qk::test::TempDir docs{"dmgprint"}, cfgDir{"dmgprintcfg"}, out{"dmgprintout"};
    std::string path;
    std::unique_ptr<Config> config;
};

TEST_F(DocPrintTest, PagesHoldTheHeaderAndTheRowsThatFit)
{
    // Learn n from an empty list first: one page with the header alone.
    Fill(0);
    long n = 0;
    Print(out.File("empty.pdf"), {}, &n);
    ASSERT_GT(n, 2);
    auto pages = PdfPages(out.File("empty.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_NE(pages[0][0].find("Name"), std::string::npos);

    // Exactly two pages of rows: no third page with the header alone.
    Fill(size_t(2 * (n - 1)));
    const std::string pdf = out.File("list.pdf");
    Print(pdf, {"Name", "Title", "Size"});
    pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(pages[p].size(), size_t(n));
        EXPECT_NE(pages[p][0].find("Name"), std::string::npos);
        EXPECT_NE(pages[p][0].find("Title"), std::string::npos);
        EXPECT_EQ(pages[p][0].find("Topic"), std::string::npos); // not chosen
        char first[32];
        std::snprintf(first, sizeof first, "doc%04ld.txt", long(p) * (n - 1));
        EXPECT_NE(pages[p][1].find(first), std::string::npos);
    }
    // A picture of the first page for the eye.
    qk::test::RunProgram({"pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf,
                          QK_TEST_BIN_DIR "/docshelf_list"});
    EXPECT_FALSE(qk::test::ReadFile(std::string(QK_TEST_BIN_DIR) + "/docshelf_list.png").empty());
}

TEST_F(DocPrintTest, NoColumnNoPrint)
{
    Fill(3);
    TestManager m(config.get(), "", 0);
    sink->script = [&](Dialog&) {
        DocPrintDialog dlg(&m, *m.GetBrowser());
        ListBox& cols = *dlg.GetColumnsBox();
        ASSERT_EQ(cols.GetEntryCount(), 20);
        cols.SetNoSelection();
        dlg.ColumnsHdl(&cols);
        EXPECT_FALSE(dlg.GetOK()->IsEnabled());
        cols.SelectEntryPos(4);
        dlg.ColumnsHdl(&cols);
        EXPECT_TRUE(dlg.GetOK()->IsEnabled());
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
}

TEST_F(DocPrintTest, SummaryWindowAsksOncePerDocument)
{
    Fill(2);
    TestManager m(config.get(), "", 0);
    sink->script = [&](Dialog&) {
        auto* box = m.GetControl<CheckBox>(95);
        box->Check(true);
        m.SummaryHdl(box);
        DocSummaryWindow* w = m.GetSummaryWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetPosPixel().x,
                  m.GetBrowser()->GetPosPixel().x + m.GetBrowser()->GetSizePixel().width);
        m.host.asked.clear();
        const Rectangle all(Point(0, 0), w->GetOutputSizePixel());
        w->Paint(all); // nothing chosen: nothing asked
        EXPECT_EQ(w->GetReadCount(), 0u);
        m.GetBrowser()->SelectRow(0);
        for (int i = 0; i < 3; ++i)
            w->Paint(all);
        EXPECT_EQ(w->GetReadCount(), 1u);
        EXPECT_EQ(m.host.asked, std::vector<std::string>{"doc0000.txt"});
        m.GetBrowser()->SelectRow(1);
        w->Paint(all);
        EXPECT_EQ(w->GetReadCount(), 2u);
        // The document changes on disk: it is read again.
        WriteDoc(docs, "doc0001.txt", "New title", "author: Someone\n");
        SetMTime(docs.File("doc0001.txt"), 1600000000);
        w->Paint(all);
        EXPECT_EQ(w->GetReadCount(), 3u);
        box->Check(false);
        m.SummaryHdl(box);
        EXPECT_EQ(m.GetSummaryWindow(), nullptr);
        m.GetControl<Button>(11)->Press();
    };
    m.Execute();
}

} // namespace
} // namespace qk::docmgr::test
