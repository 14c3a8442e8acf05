// ComplexHelpWindow: construction, the toolbox, layout, links, the heading
// tab bar, annotations, zoom, locating help files and the cache filler.
//
// The window owns its document. While a print or a search runs (both run
// nested event loops) it counts itself busy and then refuses to close, to
// take another document or to load topics, so nothing they use goes away
// under them. Annotations are kept only for topics the help file lists:
// ids made at run time differ from one session to the next.
#include "help/window/ComplexHelpWindow.h"

#include "help/HelpDLL.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpLocations.h"
#include "help/HelpResId.h"
#include "help/TopicTable.h"
#include "help/base/HelpKeywordList.h"
#include "help/base/HelpTextTools.h"
#include "help/base/HelpURL.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpPrintDialog.h"
#include "help/view/HelpViewWin.h"
#include "help/view/HelpViewWinPopup.h"
#include "help/view/XHelpLink.h"
#include "help/window/AnnotationDialog.h"
#include "help/window/HelpMainAreaWindow.h"
#include "help/window/HelpSplittingWindow.h"
#include "help/window/HelpTreeViewWindow.h"
#include "help/window/SearchDialog.h"
#include "help/window/SpecialLinkInfo.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Printer.h"
#include "platform/ui/Sound.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ToolBox.h"

#include <QCursor>

#include <cstdlib>

namespace qk {

using namespace HelpTokenKind;

ComplexHelpWindow::ComplexHelpWindow(Window* parent, HelpDocInfo* info, HelpMode mode, bool toolBox)
    : Window(parent), pDocInfo(info), eHelpMode(mode)
{
    SetBackground(COL_WHITE);
    // The tree entry image is taken only when the resource holds one; otherwise aEntryImage keeps
    // its default.
    if (Graphic g = HelpResGraphic(RID_TREE_ENTRY_IMAGE); !g.IsEmpty())
        aEntryImage = Image(g.GetImage());
    pSplitWin = std::make_unique<HelpSplittingWindow>(this, 0, info, mode);
    HelpMainAreaWindow* area = pSplitWin->pMainArea.get();
    if (area->pTabBar)
        area->pTabBar->SetSelectHdl(Link::Make<&ComplexHelpWindow::TabBarSelect>(this));
    if (mode == HELPMODE_EMBEDDED)
        area->pView->SetHelpId(HID_EMBEDDED_VIEW);
    // The view, its document and the tree all report links, scrolling and selections to this
    // window as their owner.
    area->pView->pOwner = this;
    area->pView->GetDoc()->pOwner = this;
    if (pSplitWin->pTreeWin)
        pSplitWin->pTreeWin->aTreeBox.pOwner = this;
    if (toolBox) {
        CreateToolBox();
        pToolBox->Show();
    }
    pSplitWin->Show();
    if (pDocInfo) {
        // A debug window is made when the ini's Debug group has a DebugHelpRequests key with any
        // value other than FALSE (case ignored); it starts minimized only when
        // MinimizeDebugWindows is TRUE.
        Config ini(FindININame(false, nullptr));
        ini.SetGroup("Debug");
        const String debug = ini.ReadKey("DebugHelpRequests");
        if (!debug.empty() && !debug.EqualsIgnoreCase("FALSE"))
            pDocInfo->CreateDebugWindow(
                ini.ReadKey("MinimizeDebugWindows").EqualsIgnoreCase("TRUE"));
    }
    // The cache timer is set up here but not started; CacheFiller waits CACHE_FIRST_MS before its
    // first run and CACHE_NEXT_MS after that.
    aCacheTimer.SetTimeout(CACHE_FIRST_MS);
    aCacheTimer.SetTimeoutHdl(Link::Make<&ComplexHelpWindow::CacheFiller>(this));
}

ComplexHelpWindow::~ComplexHelpWindow()
{
    // The timer stops first so that CacheFiller cannot run while members are going. The document
    // info goes last, after the dialogs, printer and views that were handed its pointer.
    aCacheTimer.Stop();
    pSearchDialog.reset();
    pPrintDialog.reset();
    pPrinter.reset();
    pToolBox.reset();
    pSplitWin.reset();
    pDocInfo.reset();
}

bool ComplexHelpWindow::Close()
{
    if (IsBusy())
        return false;
    return Window::Close();
}

void ComplexHelpWindow::CreateToolBox()
{
    // The resource toolbox is used only in tree mode and only with a resource manager; tree mode
    // without one falls through to the plain text toolbox.
    const ResMgr* res = HelpDLL::Get() ? HelpDLL::Get()->GetResMgr() : nullptr;
    if (eHelpMode == HELPMODE_TREE && res) {
        pToolBox = std::make_unique<ToolBox>(this, *res, RID_HELP_TOOLBOX);
        pToolBox->SetButtonType(BUTTON_SYMBOLTEXT);
    } else if (eHelpMode == HELPMODE_EMBEDDED) {
        pToolBox = std::make_unique<ToolBox>(this);
        pToolBox->SetButtonType(BUTTON_SYMBOL);
        pToolBox->SetHelpId(HID_EMBEDDED_TOOLBOX);
        struct Item {
            uint16_t id, image, text;
            uint32_t help;
            const char* fallback;
        };
        // Entries with id 0 become separators. Each button takes its tooltip from the same string
        // as its label, with the English fallback used when the resource lacks it.
        static constexpr Item ITEMS[] = {
            {TBI_START, RID_IMG_START, RID_TIP_START, HID_TB_START, "Start topic"},
            {0, 0, 0, 0, nullptr},
            {TBI_BACK, RID_IMG_BACK, RID_TIP_BACK, HID_TB_BACK, "Back"},
            {TBI_FORWARD, RID_IMG_FORWARD, RID_TIP_FORWARD, HID_TB_FORWARD, "Forward"},
            {0, 0, 0, 0, nullptr},
            {TBI_STOP, RID_IMG_STOP, RID_TIP_STOP, HID_TB_STOP, "Stop"},
            {0, 0, 0, 0, nullptr},
            {TBI_SMALLER, RID_IMG_SMALLER, RID_TIP_SMALLER, HID_TB_SMALLER, "Smaller"},
            {TBI_LARGER, RID_IMG_LARGER, RID_TIP_LARGER, HID_TB_LARGER, "Larger"},
            {0, 0, 0, 0, nullptr},
            {TBI_QUESTION, RID_IMG_QUESTION, RID_TIP_QUESTION, HID_TB_QUESTION, "Ask a question"},
        };
        for (const Item& item : ITEMS) {
            if (item.id == 0) {
                pToolBox->InsertSeparator();
                continue;
            }
            const Graphic g = HelpResGraphic(item.image);
            pToolBox->InsertItem(item.id, g.IsEmpty() ? Image() : Image(g.GetImage()),
                                 HelpResString(item.text, item.fallback));
            pToolBox->SetQuickHelpText(item.id, HelpResString(item.text, item.fallback));
            pToolBox->SetHelpId(item.id, item.help);
        }
    } else {
        pToolBox = std::make_unique<ToolBox>(this);
        pToolBox->SetButtonType(BUTTON_TEXT);
        pToolBox->InsertItem(TBI_START, HelpResString(RID_TEXT_START, "Contents"));
        pToolBox->InsertItem(TBI_BACK, HelpResString(RID_TEXT_BACK, "Back"));
        pToolBox->InsertItem(TBI_FORWARD, HelpResString(RID_TEXT_FORWARD, "Forward"));
        // Search is offered only when the document has a keyword list with at least one entry.
        HelpKeywordList* keywords = pDocInfo ? pDocInfo->GetKeywordList() : nullptr;
        if (keywords && keywords->Count() > 0) {
            pToolBox->InsertSeparator();
            pToolBox->InsertItem(TBI_SEARCH, HelpResString(RID_TEXT_SEARCH, "Search"));
            pToolBox->InsertSeparator();
        }
    }
    pToolBox->SetSelectHdl(Link::Make<&ComplexHelpWindow::ToolBoxSelect>(this));
    // The toolbox is placed at the origin with its one-row size; Resize moves it to its final
    // place.
    pToolBox->SetPosSizePixel(Point(0, 0), pToolBox->CalcWindowSizePixel(1));
    UpdateToolBoxEntries();
}

void ComplexHelpWindow::Resize()
{
    const Size out = GetOutputSizePixel();
    if (!pToolBox) {
        pSplitWin->SetPosSizePixel(Point(0, 0), out);
        return;
    }
    const long h = pToolBox->CalcWindowSizePixel(1).height;
    // The split window gets what the toolbox leaves, never less than 0. An output 300 high with a
    // toolbox 40 high leaves 260, and the embedded toolbox then sits at y 260 below the views; the
    // other modes put it on top.
    const long rest = std::max(out.height - h, 0L);
    if (eHelpMode == HELPMODE_EMBEDDED) {
        pToolBox->SetPosSizePixel(Point(0, rest), Size(out.width, h));
        pSplitWin->SetPosSizePixel(Point(0, 0), Size(out.width, rest));
    } else {
        pToolBox->SetPosSizePixel(Point(0, 0), Size(out.width, h));
        pSplitWin->SetPosSizePixel(Point(0, h), Size(out.width, rest));
    }
}

void ComplexHelpWindow::GetFocus()
{
    // Focus given to this window passes on to the main view, which handles the keys.
    if (HelpViewWin* v = GetMainView())
        v->GrabFocus();
}

HelpMainAreaWindow* ComplexHelpWindow::GetMainArea() const
{
    return pSplitWin ? pSplitWin->pMainArea.get() : nullptr;
}

HelpViewWin* ComplexHelpWindow::GetMainView() const
{
    return GetMainArea() ? GetMainArea()->pView.get() : nullptr;
}

const OutputDevice* ComplexHelpWindow::GetScreenReference() const
{
    return GetMainView();
}

HelpViewWin* ComplexHelpWindow::GetTitleView() const
{
    return GetMainArea() ? GetMainArea()->pTitleView.get() : nullptr;
}

HelpTreeListBox* ComplexHelpWindow::GetTreeBox() const
{
    return pSplitWin && pSplitWin->pTreeWin ? &pSplitWin->pTreeWin->aTreeBox : nullptr;
}

TabBar* ComplexHelpWindow::GetTabBar() const
{
    return GetMainArea() ? GetMainArea()->pTabBar.get() : nullptr;
}

long ComplexHelpWindow::GetTreeViewWidth() const
{
    return pSplitWin->GetItemSize(HelpSplittingWindow::ITEM_TREE);
}

void ComplexHelpWindow::SetTreeViewWidth(long width)
{
    // The call is ignored when the split window has no tree item.
    if (pSplitWin->IsItemValid(HelpSplittingWindow::ITEM_TREE))
        pSplitWin->SetItemSize(HelpSplittingWindow::ITEM_TREE, width);
}

Topic* ComplexHelpWindow::CurrentTopic() const
{
    return pDocInfo && pDocInfo->pTopicTable ? pDocInfo->pTopicTable->GetCurObject() : nullptr;
}

bool ComplexHelpWindow::SetDocInfo(HelpDocInfo* info)
{
    if (IsBusy())
        return false;
    // The cache filler starts over for the new document: the timer is stopped, the first delay is
    // restored and the index goes back to 0.
    aCacheTimer.Stop();
    aCacheTimer.SetTimeout(CACHE_FIRST_MS);
    m_cacheNext = 0;
    // The search dialog works on the old document, so it is dropped along with it.
    pSearchDialog.reset();
    (void)pDocInfo.release(); // the caller owns the old one
    pDocInfo.reset(info);
    // The main view, special view, tree and tab bar are emptied so nothing shown still points into
    // the old document. Tree editing ends and the tree's selection timer stops, so no pending
    // selection acts on that document.
    GetMainView()->ResetDoc(info);
    GetMainArea()->DeleteSpecialViewWindow();
    Resize();
    if (HelpTreeListBox* tree = GetTreeBox()) {
        tree->EndEditing(true);
        tree->aSelectTimer.Stop();
        tree->Clear();
    }
    if (TabBar* bar = GetTabBar())
        bar->Clear();
    // The buttons follow the new document; with a null one, all document buttons go dark.
    UpdateToolBoxEntries();
    return true;
}

HelpDocInfo* ComplexHelpWindow::ReleaseDocInfo()
{
    HelpDocInfo* old = pDocInfo.get();
    // While the window is busy the swap fails: null is returned and the window keeps the old
    // document.
    if (!SetDocInfo(nullptr))
        return nullptr;
    return old;
}

// ------------------------------------------------------------ toolbox

long ComplexHelpWindow::ToolBoxSelect(ToolBox* box)
{
    if (!box)
        return 1;
    if (!pDocInfo || !pDocInfo->pTopicTable) {
        // The owner's buttons (stop, zoom, question) work without a document.
        switch (box->GetCurItemId()) {
        case TBI_START:
        case TBI_BACK:
        case TBI_FORWARD:
        case TBI_SEARCH:
        case TBI_BOOKMARKS:
        case TBI_ANNOTATE:
        case TBI_PRINT: break;
        default: CallHdl(aToolBoxSelectHdl, box); break;
        }
        return 1;
    }
    switch (box->GetCurItemId()) {
    case TBI_START: LoadTopic(TOPIC_START); break;
    case TBI_BACK: LoadTopic(TOPIC_BACK); break;
    case TBI_FORWARD: LoadTopic(TOPIC_FORWARD); break;
    case TBI_SEARCH: StartSearch(nullptr); break;
    case TBI_BOOKMARKS: StartBookmarkDialog(); break;
    case TBI_ANNOTATE: AnnotateCurTopic(); break;
    case TBI_PRINT:
        if (Printer* printer = GetPrinter()) {
            PrintDialog dlg(this, printer);
            // The topic prints only once the dialog is confirmed and the job has started, and the
            // job is ended here only if it is still active after printing.
            if (dlg.Execute() &&
                printer->StartJob(HelpResString(RID_PRINT_JOB_NAME, "Help topic"))) {
                PrintCurTopic();
                if (printer->IsJobActive())
                    printer->EndJob();
            }
        }
        break;
    default: CallHdl(aToolBoxSelectHdl, box); break;
    }
    // History, topic and busy state may have changed, so the buttons are rechecked after every
    // selection.
    UpdateToolBoxEntries();
    return 1;
}

void ComplexHelpWindow::UpdateToolBoxEntries()
{
    if (!pToolBox)
        return;
    const bool doc = pDocInfo && pDocInfo->pTopicTable;
    Topic* current = CurrentTopic();
    const TopicHistory* history = doc ? &pDocInfo->aHistory : nullptr;
    // Start is disabled when there is no main topic or when the main topic is already shown.
    pToolBox->EnableItem(TBI_START, doc && pDocInfo->pMainTopic && pDocInfo->pMainTopic != current);
    // History positions count from 1. With 3 entries at position 3, Back is on and Forward off; at
    // position 1, Back is off.
    pToolBox->EnableItem(TBI_BACK, history && history->GetCurrentPos() > 1);
    pToolBox->EnableItem(TBI_FORWARD, history && history->GetCurrentPos() < history->Count());
    pToolBox->EnableItem(TBI_STOP, true);
    pToolBox->EnableItem(TBI_QUESTION, true);
    // These buttons also go dark while busy, since print and search run nested loops.
    for (uint16_t id : {TBI_SEARCH, TBI_BOOKMARKS, TBI_ANNOTATE, TBI_PRINT})
        pToolBox->EnableItem(id, doc && !IsBusy());
}

// ------------------------------------------------------------ links

bool ComplexHelpWindow::IsInDocument(const String& url) const
{
    // An empty folder URL would be a prefix of every URL, so it admits nothing.
    if (!pDocInfo || pDocInfo->aFolderURL.empty())
        return false;
    const String& folder = pDocInfo->aFolderURL;
    if (url.compare(0, folder.size(), folder) != 0)
        return false;
    // "." and ".." segments are resolved first; escaped dots and slashes,
    // which the file system would read as such, are not accepted.
    const String rel(url.substr(folder.size()));
    const String lower = rel.Lower();
    if (lower.find("%2e") != String::npos || lower.find("%2f") != String::npos ||
        rel.find('\\') != String::npos)
        return false;
    const auto resolved = HelpURL::Resolve(folder, rel);
    return resolved && resolved->compare(0, folder.size(), folder) == 0;
}

void ComplexHelpWindow::ProcessLink(XHelpLink* link, HelpViewWin* view)
{
    if (!link || !pDocInfo || !pDocInfo->pTopicTable)
        return;
    HelpViewWin* main = GetMainView();
    // A link reported without a view is handled as the main view's.
    if (!view)
        view = main;
    TopicTable& table = *pDocInfo->pTopicTable;
    switch (link->cKind) {
    case LINK:
    case LINK_ANCHOR:
        if (link->cKind == LINK_ANCHOR)
            LoadTopic(link->nTopicId, link->aTarget);
        else
            LoadTopic(link->nTopicId, uint32_t(0));
        // A jump closes the main view's popups through that view's kill timer.
        if (!main->GetPopups().empty())
            main->aPopupKillTimer.Start();
        break;
    case LINK_POPUP: {
        // No second popup opens from a view whose list still holds one.
        if (!view->GetPopups().empty())
            break;
        Topic* old = table.GetCurObject();
        const uint32_t oldId = old ? old->nId : 0;
        // The popup reads the table's current topic, so the table is sought to the target first
        // and always sought back to the old topic afterwards, leaving the shown topic unchanged.
        if (!table.Seek(link->nTopicId)) {
            Sound::Beep();
        } else {
            // The popup opens where the cursor is now, in the view's logical units.
            const QPoint mouse = QCursor::pos();
            const Point at =
                view->PixelToLogic(view->ScreenToOutputPixel(Point(mouse.x(), mouse.y())));
            auto* popup = new HelpViewWinPopup(view, link, pDocInfo.get(), at);
            // A popup that read no tokens is taken back out of the view's list and deleted at
            // once.
            if (!popup->HasTokens()) {
                auto& popups = view->aPopups;
                popups.erase(std::remove(popups.begin(), popups.end(), popup), popups.end());
                delete popup;
            }
        }
        table.Seek(oldId);
        break;
    }
    case LINK_EXECUTE_URL:
    case LINK_EXECUTE_SCRIPT: {
        if (!link->IsCommandExecutable())
            break;
        Topic* target = table.Get(link->nTopicId);
        SpecialLinkInfo info;
        if (link->cKind == LINK_EXECUTE_URL) {
            if (target)
                info.aURL = target->aURL;
        } else {
            // The section is the part after '#', or main when there is no '#' or nothing follows
            // it: a.js#init gives init and a.js# gives main. The stream opens the URL before the
            // '#', or the whole URL when there is none.
            const String url = target ? target->aURL : String();
            const size_t hash = url.find('#');
            info.aSection = hash == String::npos || hash + 1 == url.size()
                                ? String("main")
                                : String(url.substr(hash + 1));
            // Only the document's own pages are handed over to be run.
            if (target && IsInDocument(url)) {
                if (auto stream = pDocInfo->CreateRemoteStream(String(url.substr(0, hash)))) {
                    // At most MAX_SCRIPT_SIZE bytes are read, and the text is cut to the count
                    // Read returns, so a short read leaves no unread tail.
                    const uint64_t size = std::min<uint64_t>(stream->GetSize(), MAX_SCRIPT_SIZE);
                    stream->Seek(0);
                    info.aText.resize(size_t(size));
                    info.aText.resize(stream->Read(info.aText.data(), info.aText.size()));
                }
            } else if (pDocInfo->pDebugWindow) {
                pDocInfo->pDebugWindow->ShowDebugInfo(String("Script refused"), url);
            }
        }
        // The handler is called for every executable link, a refused script included, whose text
        // then stays empty.
        CallHdl(aSpecialLinkHdl, &info);
        break;
    }
    case ANNOTATION: AnnotateCurTopic(); break;
    default: break;
    }
}

// ------------------------------------------------------------ tab bar

void ComplexHelpWindow::UpdateNavigatorWindows()
{
    HelpViewWin* view = GetMainView();
    HelpTokenList* list = view ? view->GetDoc()->pTokenList.get() : nullptr;
    if (TabBar* bar = GetTabBar()) {
        // Each second-level heading becomes a tab whose page id is the index of its STYLE_START
        // token, which TabBarSelect hands to ShowToken.
        std::vector<std::pair<uint16_t, String>> headings;
        bool open = false, recorded = false;
        uint16_t start = 0;
        for (size_t i = 0; list && i < list->Count(); ++i) {
            const HelpToken& t = *list->GetObject(i);
            if (t.bControl && t.cKind == STYLE_START && t.aText == "HTML_HEADING_2") {
                open = true;
                recorded = false;
                start = uint16_t(i);
            } else if (t.bControl && t.cKind == STYLE_END) {
                open = false;
            } else if (open && (!t.bControl || t.IsLink())) {
                const String text = t.GetVisText();
                if (text == " ")
                    continue;
                if (!recorded) {
                    headings.emplace_back(start, String());
                    recorded = true;
                }
                // For example, the tokens "Getting " and "started" after a heading start at index
                // 5 give page 5, titled "Getting started" once trimmed below.
                headings.back().second += text;
            }
        }
        bar->Clear();
        for (const auto& [id, text] : headings) {
            String trimmed = text;
            TrimmString(trimmed);
            bar->InsertPage(id, trimmed);
        }
        // The first heading is selected; ViewWindowScrolled moves the selection as the view
        // scrolls.
        if (!headings.empty())
            bar->SetCurPageId(headings.front().first);
    }
    // The tree is updated whether or not there is a tab bar.
    UpdateNavigatorTree();
}

long ComplexHelpWindow::TabBarSelect(TabBar* bar)
{
    if (bar && GetMainView())
        GetMainView()->ShowToken(bar->GetCurPageId());
    return 0;
}

void ComplexHelpWindow::ViewWindowScrolled(HelpViewWin* view)
{
    TabBar* bar = GetTabBar();
    if (!bar || view != GetMainView() || bar->GetPageCount() == 0)
        return;
    // The current page is the last heading whose id is below the first visible token + 3, the
    // first page when none is, or the last page when all are. With pages 5, 40 and 90, first token
    // 38 gives limit 41 and picks 40, while first token 37 picks 5.
    const uint16_t limit = uint16_t(view->GetDoc()->nFirstVisToken + 3);
    uint16_t page = bar->GetPageId(uint16_t(bar->GetPageCount() - 1));
    for (uint16_t pos = 0; pos < bar->GetPageCount(); ++pos) {
        if (bar->GetPageId(pos) >= limit) {
            page = bar->GetPageId(pos == 0 ? 0 : uint16_t(pos - 1));
            break;
        }
    }
    if (page != bar->GetCurPageId())
        bar->SetCurPageId(page);
}

// ------------------------------------------------------------ topics

void ComplexHelpWindow::CheckCurrentTopicTitle()
{
    Topic* topic = CurrentTopic();
    // Only a topic without a title gets one, parsed from the title view's tokens when there is a
    // title view, else from the main view's.
    if (!topic || !pDocInfo->GetTitle(topic).empty())
        return;
    HelpViewWin* view = GetTitleView() ? GetTitleView() : GetMainView();
    if (HelpTokenList* list = view->GetDoc()->pTokenList.get())
        topic->aTitle = list->ParseTitle();
}

Rectangle ComplexHelpWindow::GetViewArea() const
{
    const Point pos = pSplitWin->GetPosPixel();
    const Size size = pSplitWin->GetSizePixel();
    Rectangle r(pos, size);
    // A zero width or height is marked with RECT_EMPTY so the rectangle reads as empty.
    if (size.width == 0)
        r.right = RECT_EMPTY;
    if (size.height == 0)
        r.bottom = RECT_EMPTY;
    return r;
}

void ComplexHelpWindow::AnnotateCurTopic()
{
    Topic* topic = CurrentTopic();
    if (!topic || IsBusy())
        return;
    // Ids made at run time change between sessions: such topics take no
    // annotation that would come back on another topic.
    if (!topic->nFromFile) {
        Sound::Beep();
        return;
    }
    const uint32_t id = topic->nId;
    Annotation* existing = pDocInfo->aAnnotations.Get(id);
    AnnotationDialog dlg(this);
    if (existing)
        dlg.SetAnnotation(existing->aText);
    const short result = dlg.Execute();
    // Cancel changes nothing and writes nothing.
    if (result != AnnotationDialog::RESULT_STORE && result != AnnotationDialog::RESULT_DELETE)
        return;
    // The annotation icon sits at the head of the title view's tokens when there is a title view,
    // else at the head of the main view's.
    HelpViewWin* view = GetTitleView() ? GetTitleView() : GetMainView();
    HelpTokenList* list = view->GetDoc()->pTokenList.get();
    bool replaced = false;
    if (result == AnnotationDialog::RESULT_STORE) {
        if (existing) {
            // Changing an existing note's text leaves the tokens alone, so no relayout follows.
            existing->aText = dlg.GetText();
        } else {
            // A new note's icon takes the place of a leading NOOP placeholder. The note is stored
            // even when the view has no tokens.
            if (list && list->Count() > 0 && list->GetObject(0)->cKind == NOOP)
                list->Remove(0);
            if (list) {
                list->Insert(0, std::make_unique<HelpToken>(
                                    ANNOTATION, HelpResGraphic(RID_ANNOTATION_ICON), id));
                replaced = true;
            }
            pDocInfo->aAnnotations.Insert(id, std::make_unique<Annotation>(dlg.GetText(), id));
        }
    } else {
        pDocInfo->aAnnotations.Remove(id);
        // Deleting puts a NOOP placeholder where the icon was, for a later Store to replace.
        if (list && list->Count() > 0 && list->GetObject(0)->cKind == ANNOTATION) {
            list->Remove(0);
            list->Insert(0, std::make_unique<HelpToken>(NOOP));
            replaced = true;
        }
    }
    // Only a changed token list is laid out again, cleared to the top and followed by an
    // adjustment of the area's windows.
    if (replaced) {
        view->FormatDoc();
        view->Clear(0);
        GetMainArea()->AdjustWindows();
    }
    // The notes are written out after every store and every delete.
    pDocInfo->WriteAnnotations();
}

void ComplexHelpWindow::ChangeScale(long percent)
{
    // The percentage is held to 10..500, so 600 becomes 500, a scale of 5/1 in twips.
    percent = std::clamp(percent, 10L, 500L);
    const MapMode mode(MAP_TWIP, Point(0, 0), Fraction(percent, 100), Fraction(percent, 100));
    for (HelpViewWin* view : {GetMainView(), GetTitleView()}) {
        if (!view)
            continue;
        view->SetMapMode(mode);
        // Token sizes were measured at the old scale, so they are reset before the view is resized
        // at the new one.
        if (HelpTokenList* list = view->GetDoc()->pTokenList.get())
            list->ResetTokenSizes();
        view->Resize();
    }
    GetMainArea()->AdjustWindows();
}

String ComplexHelpWindow::FindHelpFile(const String& name, const String&)
{
    // The second argument is ignored; the lookup is the library's own FindHelpFile.
    return ::qk::FindHelpFile(name);
}

long ComplexHelpWindow::CacheFiller(Timer*)
{
    // Every run after the first waits CACHE_NEXT_MS.
    aCacheTimer.SetTimeout(CACHE_NEXT_MS);
    if (!pDocInfo)
        return 0;
    HTMLDocCache& cache = pDocInfo->aDocumentCache;
    // Each run fills at most one entry still without tokens and restarts the timer; entries
    // already filled are skipped within the same run. Once the index passes the last entry the
    // timer is not restarted, so the filling ends.
    while (m_cacheNext < cache.Count()) {
        HTMLCacheInfo* info = cache.GetObject(m_cacheNext++);
        if (info->pTokens)
            continue;
        pDocInfo->FillCache(info);
        aCacheTimer.Start();
        break;
    }
    return 0;
}

} // namespace qk
