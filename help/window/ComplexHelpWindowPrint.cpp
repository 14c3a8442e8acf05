// ComplexHelpWindow: printing the shown topic, a group (the topic and,
// recursively, the topics its second-level headings link to, each once) or
// the whole document, with the progress dialog.
//
// Printing reschedules between its steps, so the window counts itself busy
// meanwhile (no close, no other document, no loads). The progress dialog
// is deleted only by the end-of-print handler, which may run more than
// once (an abort after the end): it only hides the dialog.
#include "help/window/ComplexHelpWindow.h"

#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/TopicTable.h"
#include "help/parser/HelpTokenList.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpPrintDialog.h"
#include "help/view/HelpViewWin.h"
#include "help/window/HelpMainAreaWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Printer.h"

#include <map>

namespace qk {

using namespace HelpTokenKind;

class ComplexHelpWindow::BusyGuard {
public:
    explicit BusyGuard(ComplexHelpWindow& w) : m_w(w)
    {
        ++m_w.m_busy;
        m_w.UpdateToolBoxEntries();
    }
    ~BusyGuard()
    {
        --m_w.m_busy;
        m_w.UpdateToolBoxEntries();
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    ComplexHelpWindow& m_w;
};

namespace {

// Copies of the shown tokens: the title region's first (its white text
// colour left out when it sits on a gradient), then the main view's.
std::unique_ptr<HelpTokenList> shownTokens(HelpViewWin* title, HelpViewWin* main)
{
    auto copy = std::make_unique<HelpTokenList>();
    if (title && title->GetDoc()->pTokenList) {
        const HelpTokenList& region = *title->GetDoc()->pTokenList;
        for (size_t i = 0; i < region.Count(); ++i) {
            const HelpToken& t = *region.GetObject(i);
            if (title->pGradient && t.bControl && t.cKind == COLOR)
                continue;
            copy->Append(std::make_unique<HelpToken>(t));
        }
    }
    if (main->GetDoc()->pTokenList)
        copy->AppendCopies(*main->GetDoc()->pTokenList);
    return copy;
}

} // namespace

Printer* ComplexHelpWindow::GetPrinter()
{
    if (!pPrinter)
        CreatePrinter();
    return pPrinter.get();
}

void ComplexHelpWindow::CreatePrinter()
{
    pPrinter = std::make_unique<Printer>();
    pPrinter->SetMapMode(MapMode(MAP_TWIP));
    pPrinter->SetStartPrintHdl(Link::Make<&ComplexHelpWindow::StartPrintHdl>(this));
    pPrinter->SetEndPrintHdl(Link::Make<&ComplexHelpWindow::EndPrintHdl>(this));
    pPrinter->SetPrintPageHdl(Link::Make<&ComplexHelpWindow::PrintPageHdl>(this));
}

std::unique_ptr<Printer> ComplexHelpWindow::ChangePrinter(std::unique_ptr<Printer> printer)
{
    std::swap(printer, pPrinter);
    return printer;
}

long ComplexHelpWindow::StartPrintHdl(Printer*)
{
    if (!pPrintDialog)
        pPrintDialog = std::make_unique<HelpPrintDialog>(this, this);
    pPrintDialog->Show();
    pPrintDialog->SetPrintPage(1);
    return 0;
}

long ComplexHelpWindow::PrintPageHdl(Printer* printer)
{
    if (pPrintDialog && printer)
        pPrintDialog->SetPrintPage(std::max<uint16_t>(printer->GetCurPage(), 1));
    return 0;
}

long ComplexHelpWindow::EndPrintHdl(Printer*)
{
    // The dialog is only hidden: this may run from its own Cancel, and more
    // than once. It is used again by the next print and goes with the window.
    if (pPrintDialog) {
        pPrintDialog->SetPrintPage(0);
        pPrintDialog->Hide();
    }
    return 0;
}

bool ComplexHelpWindow::PrintTopic(Topic*, const String& title)
{
    HelpDoc& doc = *GetMainView()->GetDoc();
    Printer* printer = GetPrinter();
    if (bPrintCancelled || !doc.pPrintTokenList || !printer || !printer->IsJobActive())
        return false;
    HelpTokenList& list = *doc.pPrintTokenList;
    for (size_t i = 0; i < list.Count(); ++i)
        if (list.GetObject(i)->bControl && list.GetObject(i)->cKind == TITLE_END) {
            list.Insert(i, std::make_unique<HelpToken>(LINE_END));
            list.Insert(i, std::make_unique<HelpToken>(LINE_END));
            list.Insert(i, std::make_unique<HelpToken>(RULE));
            break;
        }
    doc.aTitle = title;
    LineList lines;
    Application::Reschedule();
    if (bPrintCancelled)
        return false;
    doc.CreateLines(printer, &lines, 0, 0, 0);
    Application::Reschedule();
    if (bPrintCancelled || !printer->IsJobActive())
        return false;
    doc.ShowDoc(printer, &lines, 0, 0);
    Application::Reschedule();
    if (printer->IsJobActive())
        printer->EndPage();
    return true;
}

void ComplexHelpWindow::PrintCurTopic()
{
    Topic* topic = CurrentTopic();
    if (!topic)
        return;
    BusyGuard busy(*this);
    bPrintCancelled = false;
    HelpDoc& doc = *GetMainView()->GetDoc();
    doc.pPrintTokenList = shownTokens(GetTitleView(), GetMainView());
    CheckCurrentTopicTitle();
    PrintTopic(topic, pDocInfo->GetTitle(topic));
    doc.pPrintTokenList.reset();
}

void ComplexHelpWindow::PrintCurGroup()
{
    Topic* topic = CurrentTopic();
    if (!topic)
        return;
    BusyGuard busy(*this);
    bPrintCancelled = false;
    std::set<uint32_t> printed;
    PrintTopicWithSubTopics(topic, printed);
}

void ComplexHelpWindow::PrintTopicWithSubTopics(Topic* topic, std::set<uint32_t>& printed)
{
    if (!topic || !pDocInfo)
        return;
    if (!printed.insert(topic->nId).second) {
        if (pDocInfo->pDebugWindow)
            pDocInfo->pDebugWindow->ShowDebugInfo(String("Topic already printed:"), topic->aURL);
        return;
    }
    HelpDoc& doc = *GetMainView()->GetDoc();
    if (topic == CurrentTopic()) {
        doc.pPrintTokenList = shownTokens(GetTitleView(), GetMainView());
    } else if (pDocInfo->pReader) {
        int error = 0;
        doc.pPrintTokenList = pDocInfo->pReader->ReadTopic(topic, pDocInfo.get(), error, nullptr);
        if (error != 0)
            doc.pPrintTokenList.reset();
    }
    if (!doc.pPrintTokenList || doc.pPrintTokenList->Count() == 0) {
        doc.pPrintTokenList.reset();
        return;
    }
    PrintTopic(topic, pDocInfo->GetTitle(topic));
    // The topics the second-level headings link to, by ascending id.
    std::map<uint32_t, Topic*> subTopics;
    bool heading = false;
    const HelpTokenList& list = *doc.pPrintTokenList;
    for (size_t i = 0; i < list.Count(); ++i) {
        const HelpToken& t = *list.GetObject(i);
        if (t.bControl && t.cKind == STYLE_START && t.aText == "HTML_HEADING_2")
            heading = true;
        else if (t.bControl && t.cKind == STYLE_END)
            heading = false;
        else if (heading && t.IsLink())
            if (Topic* sub = pDocInfo->pTopicTable->Get(t.nValue1))
                subTopics.emplace(t.nValue1, sub);
    }
    doc.pPrintTokenList.reset();
    for (const auto& [id, sub] : subTopics)
        PrintTopicWithSubTopics(sub, printed);
}

void ComplexHelpWindow::PrintCurDoc()
{
    if (!pDocInfo || !pDocInfo->pTopicTable)
        return;
    BusyGuard busy(*this);
    bPrintCancelled = false;
    if (eHelpMode == HELPMODE_TREE && pDocInfo->pMainTopic) {
        std::set<uint32_t> printed;
        PrintTopicWithSubTopics(pDocInfo->pMainTopic, printed);
        return;
    }
    // The main topic first, then every topic of the file by ascending id;
    // topics made at run time are not printed.
    std::vector<Topic*> order;
    if (pDocInfo->pMainTopic)
        order.push_back(pDocInfo->pMainTopic);
    for (const auto& [id, topic] : pDocInfo->pTopicTable->Entries())
        if (topic != pDocInfo->pMainTopic)
            order.push_back(topic);
    HelpDoc& doc = *GetMainView()->GetDoc();
    for (Topic* topic : order) {
        if (!topic->nFromFile || !pDocInfo->pReader)
            continue;
        int error = 0;
        doc.pPrintTokenList = pDocInfo->pReader->ReadTopic(topic, pDocInfo.get(), error, nullptr);
        if (error == 0 && doc.pPrintTokenList)
            PrintTopic(topic, pDocInfo->GetTitle(topic));
        doc.pPrintTokenList.reset();
    }
}

} // namespace qk
