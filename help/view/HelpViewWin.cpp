// HelpViewWin: formatting, scrolling, keys, links, selection, drag, the
// context menu and the three timers of a topic view.
//
// Everything is drawn into the window's backing store; highlighting and the
// selection are drawn (inverted) over the painted text, and every repaint
// draws them again, so they survive scrolling and exposure. Popups are
// deleted only from the popup timer or the destructor, never inside one of
// their own handlers.
//
// Invariants:
//   1. nScrollY never goes above the text's top (0), and key, bar and timer
//      scrolls stop at the end of the text (the bar's range).
//   2. pHotLink is null or the first entry of a run in the document's hot
//      areas; any new layout drops it.
#include "help/view/HelpViewWin.h"

#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/HelpResId.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/parser/TableRow.h"
#include "help/view/HelpSelection.h"
#include "help/view/HelpViewOwner.h"
#include "help/view/HelpViewWinPopup.h"
#include "help/view/XHelpLink.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Printer.h"
#include "platform/ui/ScrollBar.h"

#include <QWidget>

#include <algorithm>

namespace qk {

using namespace HelpTokenKind;

namespace {
// Ids that Command compares with the result of the menu loaded from RID_VIEW_MENU; MENU_BACK is
// also the item that gets disabled when the history has no earlier topic.
constexpr uint16_t MENU_BOOKMARK = 101, MENU_ANNOTATE = 103, MENU_PRINT = 104, MENU_BACK = 105,
                   MENU_SEARCH = 106;
} // namespace

HelpViewWin::HelpViewWin(Window* parent, HelpDocInfo* info, bool scrollBar)
    : DockingWindow(parent, WB_TABSTOP)
{
    // All three timers share TimerAction, which tells them apart by comparing the timer it is
    // passed with each member's address.
    for (Timer* t : {&aScrollTimer, &aHoverTimer, &aPopupKillTimer})
        t->SetTimeoutHdl(Link::Make<&HelpViewWin::TimerAction>(this));
    aScrollTimer.SetTimeout(AUTO_SCROLL_MS);
    aHoverTimer.SetTimeout(HOVER_MS);
    aPopupKillTimer.SetTimeout(POPUP_KILL_MS);
    // With twips as the map mode, every logical value below (nScrollY, line heights, link
    // positions) is in twips; values become pixels only for the wallpaper, the title line,
    // balloons and the scroll bar widget.
    SetMapMode(MapMode(MAP_TWIP));
    pDoc = std::make_unique<HelpDoc>(info);
    // The scroll bar is optional. Without it, the arrow and page keys do nothing, the scroll timer
    // does nothing, and UpdateScrollBar returns at once.
    if (scrollBar) {
        pScrollBar = std::make_unique<ScrollBar>(this, WB_VERT);
        pScrollBar->SetLineSize(SCROLL_LINE);
        pScrollBar->SetScrollHdl(Link::Make<&HelpViewWin::ScrollHdl>(this));
        pScrollBar->ToTop();
    }
    SetBackground(COL_WHITE);
    Show();
    ToTop();
}

HelpViewWin::~HelpViewWin()
{
    // The timers stop before the popups are deleted, so no timeout reaches TimerAction during
    // teardown. This and the popup timer are the two places where popups are deleted.
    aScrollTimer.Stop();
    aHoverTimer.Stop();
    aPopupKillTimer.Stop();
    ImpDelPopups();
    pScrollBar.reset();
}

void HelpViewWin::ResetDoc(HelpDocInfo* info)
{
    // pHotLink points into the hot areas of the document about to be replaced, so it is cleared
    // before the assignment destroys the old HelpDoc.
    pHotLink = nullptr;
    pDoc = std::make_unique<HelpDoc>(info);
    // The new document gets this view's owner, so the owner's print-cancel flag and callbacks keep
    // reaching it.
    pDoc->pOwner = pOwner;
    // The bar stays hidden until the next UpdateScrollBar finds text taller than the view.
    if (pScrollBar)
        pScrollBar->Hide();
    Invalidate();
}

void HelpViewWin::SetTokenList(std::unique_ptr<HelpTokenList> list)
{
    // A new token list means a new layout, so the old hot link must go (invariant 2).
    pHotLink = nullptr;
    pDoc->SetTokenList(std::move(list));
}

// ------------------------------------------------------------ geometry

bool HelpViewWin::IsScrollBarVisible() const
{
    // Checks the Qt widget's hidden state directly; a bar that exists but has no widget counts as
    // not visible.
    return pScrollBar && pScrollBar->GetQWidget() && !pScrollBar->GetQWidget()->isHidden();
}

long HelpViewWin::ScrollBarWidth() const
{
    if (!pScrollBar || !pScrollBar->GetQWidget())
        return 0;
    // Only the widget's preferred pixel width is needed, so a zero height is converted along with
    // it.
    return PixelToLogic(Size(pScrollBar->GetQWidget()->sizeHint().width(), 0)).width;
}

Rectangle HelpViewWin::CalcVisArea() const
{
    const Size out = GetOutputSize();
    Rectangle r(Point(0, 0), Size(out.width, out.height));
    // The area is in logical units from the origin and loses the bar's width only while the bar is
    // shown.
    if (IsScrollBarVisible())
        r.right -= ScrollBarWidth();
    return r;
}

void HelpViewWin::FormatDoc()
{
    if (!pDoc)
        return;
    // Format gets the bar's width whenever a bar exists, shown or hidden, and 0 without one.
    const long width = pScrollBar ? ScrollBarWidth() : 0;
    // The selection and the hot link both refer to the old lines and hot areas, so they are
    // dropped before the layout is rebuilt.
    pDoc->ChangeSelection(nullptr);
    pHotLink = nullptr;
    pDoc->Format(this, width, true, 0);
    UpdateScrollBar();
}

void HelpViewWin::UpdateScrollBar()
{
    if (!pScrollBar)
        return;
    const long h = GetOutputSize().height;
    long total = pDoc->pLineList->GetHeight();
    // When the view was placed on a token, the total is stretched so the current offset stays
    // inside the bar's range. Example: text 3000 tall, view 2000, nScrollY 1500 gives 3500 > 3000,
    // so the total becomes 3500, the range is 0..1500, and the thumb fits at 1500.
    if (pDoc->nFirstVisToken != 0 && pDoc->nScrollY != 0) {
        if (total < h)
            total = h + pDoc->nScrollY;
        else if (pDoc->nScrollY + h > total)
            total = pDoc->nScrollY + h;
    }
    // These values are cached for the page keys and the scroll timer. The page is 80% of the view,
    // so a 2000-twip view pages by 1600.
    m_barRange = total;
    m_barVisible = h;
    m_barPage = h * 8 / 10;
    // The range top is clamped at 0 and the page size is kept at 1 or more. The bar is shown only
    // when the text is taller than the view.
    pScrollBar->SetRange(0, std::max(total - h, 0L));
    pScrollBar->SetPageSize(std::max(m_barPage, 1L));
    pScrollBar->SetThumbPos(pDoc->nScrollY);
    pScrollBar->Show(total > h);
}

// ------------------------------------------------------------ painting

void HelpViewWin::Paint(const Rectangle& rect)
{
    // Formatting is done lazily on the first paint, and only for documents whose info carries
    // FLAG_FORMATTING.
    if (pDoc && !pDoc->bFormatted && pDoc->pDocInfo &&
        pDoc->pDocInfo->HasFlag(HelpDocInfo::FLAG_FORMATTING))
        FormatDoc();
    DrawDoc(rect, true);
}

void HelpViewWin::DrawDoc(const Rectangle& rect, bool background)
{
    if (pDoc && pDoc->bFormatted) {
        if (background && pWallpaper) {
            // The wallpaper is drawn in pixels, offset by the scroll modulo the tile height so the
            // pattern moves with the text. Example: a 64-pixel tile scrolled 150 pixels starts at
            // offset 22. A tile height of at least 1 keeps the modulo from dividing by zero.
            const long shift = LogicToPixel(Size(0, pDoc->nScrollY)).height;
            const long bh = std::max(pWallpaper->GetSizePixel().height, 1L);
            const bool mapWas = IsMapModeEnabled();
            EnableMapMode(false);
            DrawWallpaper(LogicToPixel(rect), *pWallpaper, Point(0, shift % bh));
            EnableMapMode(mapWas);
        }
        if (background && pGradient)
            DrawGradient(Rectangle(Point(), GetOutputSize()), *pGradient);
        // Order matters: the text comes first, then the hot link is redrawn in colour over it, and
        // the selection is inverted last. Anything inverted before the text was painted would be
        // painted over.
        pDoc->Show(this, rect.top, rect.bottom);
        CheckHotLink();
        if (pHotLink)
            DrawHighlightLink(pHotLink, true);
        DrawSelection();
    }
    // Title-region views get a one-pixel black line on their bottom pixel row. It is drawn with
    // the map mode off, so it stays exactly one pixel tall whatever the twip rounding.
    if (nViewFlags & VIEW_TITLE_REGION) {
        const Size px = GetOutputSizePixel();
        const bool mapWas = IsMapModeEnabled();
        EnableMapMode(false);
        SetLineColor(COL_BLACK);
        SetFillColor(COL_BLACK);
        DrawRect(Rectangle(Point(0, px.height - 1), Size(px.width, 1)));
        EnableMapMode(mapWas);
    }
}

void HelpViewWin::Clear(long x)
{
    Rectangle vis = CalcVisArea();
    // With x = 0 the whole visible area is invalidated; otherwise only the part left of x.
    if (x != 0 && x < vis.right)
        vis.right = x;
    Invalidate(vis);
    // When the text reaches beyond x, pending paints are flushed and the whole document is drawn
    // at once, without background, so the part right of x is refreshed too.
    if (x != 0 && pDoc->CalcTextSize(nullptr).width > x) {
        Update();
        DrawDoc(Rectangle(Point(), GetOutputSize()), false);
    }
}

void HelpViewWin::Resize()
{
    if (!pDoc)
        return;
    const Size out = GetOutputSize();
    // The bar is placed at the right edge at full height, in pixels.
    if (pScrollBar && pScrollBar->GetQWidget()) {
        const long w = pScrollBar->GetQWidget()->sizeHint().width();
        const Size px = GetOutputSizePixel();
        pScrollBar->SetPosSizePixel(Point(px.width - w, 0), Size(w, px.height));
        m_barVisible = CalcVisArea().GetHeight();
    }
    // The layout is stale when the width changed, or when the bar's visibility no longer matches
    // whether the text overflows the view's height.
    bool stale = out.width != nLastWidth;
    if (!stale && pScrollBar)
        stale = IsScrollBarVisible() != (out.height < pDoc->pLineList->GetHeight());
    // If nothing is stale and the view has no title region, only the size is remembered and
    // nothing is redrawn.
    if (!stale && !(nViewFlags & VIEW_TITLE_REGION)) {
        nLastWidth = out.width;
        nLastHeight = out.height;
        return;
    }
    pHotLink = nullptr;
    // Only a document that is already formatted is re-formatted here; an unformatted one waits for
    // Paint. Clear(0) repaints in both cases.
    if (pDoc->bFormatted && (stale || (nViewFlags & VIEW_TITLE_REGION)))
        FormatDoc();
    Clear(0);
    nLastWidth = out.width;
    nLastHeight = out.height;
}

// ------------------------------------------------------------ scrolling

void HelpViewWin::Scroll(long dy)
{
    if (dy == 0)
        return;
    // The distance is rounded through pixels so that Window::Scroll moves a whole number of
    // pixels. It is then clamped so nScrollY cannot drop below 0. Example: dy -300 at nScrollY 200
    // becomes -200.
    dy = PixelToLogic(LogicToPixel(Size(0, dy))).height;
    // Rounding to whole pixels must not carry the view above the text.
    dy = std::max(dy, -pDoc->nScrollY);
    if (dy == 0)
        return;
    // Pending paints are flushed first, so invalid regions are painted in their old place before
    // their pixels are moved.
    Update();
    pDoc->nScrollY += dy;
    QK_ASSERT(pDoc->nScrollY >= 0, "HelpViewWin::Scroll", "the view never goes above the text (1)");
    // A scroll no longer than the visible height moves the existing pixels, and only the uncovered
    // strip is repainted. A longer jump leaves nothing to reuse, so the whole view is repainted.
    if (std::labs(dy) <= CalcVisArea().GetHeight())
        Window::Scroll(0, -dy);
    else
        Clear(0);
    if (pScrollBar)
        pScrollBar->SetThumbPos(pDoc->nScrollY);
    if (pOwner)
        pOwner->ViewWindowScrolled(this);
}

long HelpViewWin::ScrollHdl(ScrollBar* bar)
{
    // The bar reports an absolute thumb position, which is turned into a distance from the current
    // offset.
    Scroll(bar->GetThumbPos() - pDoc->nScrollY);
    return 0;
}

void HelpViewWin::ScrollBy(long dy)
{
    // The offset is clamped to 0 .. text height − visible height. Example: text 5000, visible
    // 2000, nScrollY 2800 and dy 400 give maxY 3000, so dy is cut to 200.
    const long maxY = std::max(pDoc->pLineList->GetHeight() - CalcVisArea().GetHeight(), 0L);
    if (dy > 0)
        dy = std::min(dy, std::max(maxY - pDoc->nScrollY, 0L));
    else
        dy = std::max(dy, -pDoc->nScrollY);
    Scroll(dy);
}

void HelpViewWin::ShowToken(uint32_t token)
{
    // For any token but the first, if the view has a bar that is currently hidden, the text is
    // laid out again with the bar's width before the token's position is looked up.
    if (token != 0 && pScrollBar && !IsScrollBarVisible()) {
        pHotLink = nullptr; // the layout's links go
        pDoc->Format(this, ScrollBarWidth(), false, 0);
    }
    pDoc->nFirstVisToken = token;
    // The offset comes from the new layout and is clamped at 0, so a negative result leaves the
    // view at the text's top.
    pDoc->nScrollY = std::max(pDoc->pLineList->FindPosY(long(token)), 0L);
    pDoc->ChangeSelection(nullptr);
    if (pOwner)
        pOwner->ViewWindowScrolled(this);
    UpdateScrollBar();
    Clear(0);
}

// ------------------------------------------------------------ keys, menu

void HelpViewWin::KeyInput(const KeyEvent& ev)
{
    HelpDocInfo* info = pDoc ? pDoc->pDocInfo : nullptr;
    // Until the document has a topic table, keys are ignored entirely, and the base class's
    // KeyInput is not called either.
    if (!info || !info->pTopicTable)
        return;
    const KeyCode& key = ev.GetKeyCode();
    if (key.GetFunction() == KEYFUNC_COPY) {
        pDoc->CopyToClipboard();
    } else if (info->pDebugWindow && key.GetFullCode() == (KEY_H | KEY_MOD1 | KEY_MOD2)) {
        if (Topic* t = info->pTopicTable->GetCurObject()) {
            InfoBox(this, t->aURL).Execute();
            Clipboard::Clear();
            Clipboard::CopyString(t->aURL);
        }
    } else if (key.GetModifier() == 0) {
        switch (key.GetCode()) {
        case KEY_DOWN:
        case KEY_UP:
        case KEY_PAGEDOWN:
        case KEY_PAGEUP:
            if (pScrollBar) {
                // The line step comes from the bar and the page step from the 80% value cached by
                // UpdateScrollBar. ScrollBy clamps both at the text's ends.
                const long line = pScrollBar->GetLineSize(), page = m_barPage;
                const long code = key.GetCode();
                ScrollBy(code == KEY_DOWN       ? line
                         : code == KEY_UP       ? -line
                         : code == KEY_PAGEDOWN ? page
                                                : -page);
            }
            break;
        case KEY_ESCAPE:
            // Escape steps back one topic in the history (how = 1).
            if (pOwner)
                pOwner->LoadTopic(1);
            break;
        default: break;
        }
    }
    // Every key that reaches this point, handled or not, is also passed on to DockingWindow.
    DockingWindow::KeyInput(ev);
}

void HelpViewWin::Command(const CommandEvent& ev)
{
    // The context menu is offered only when the owner reports help mode 1.
    if (!pOwner || ev.GetCommand() != COMMAND_CONTEXTMENU || pOwner->GetHelpMode() != 1)
        return;
    HelpDLL* dll = HelpDLL::Get();
    ResMgr* res = dll ? dll->GetResMgr() : nullptr;
    if (!res)
        return;
    PopupMenu menu(*res, RID_VIEW_MENU);
    HelpDocInfo* info = pDoc->pDocInfo;
    // A history position of 1 or less means there is no earlier topic to go back to.
    if (info && info->aHistory.GetCurrentPos() <= 1)
        menu.EnableItem(MENU_BACK, false);
    // A menu opened from the keyboard appears at the view's origin.
    const Point at = ev.IsMouseEvent() ? ev.GetMousePosPixel() : Point();
    switch (menu.Execute(this, at)) {
    case MENU_BOOKMARK: pOwner->AddBookmark(String()); break;
    case MENU_ANNOTATE: pOwner->AnnotateCurTopic(); break;
    case MENU_PRINT:
        if (Printer* printer = pOwner->GetPrinter()) {
            PrintDialog dlg(this, printer);
            // The owner prints only after the dialog is confirmed and the job has started. The job
            // is ended only if it is still active, because the progress dialog's Cancel may
            // already have aborted it.
            if (dlg.Execute() &&
                printer->StartJob(HelpResString(RID_PRINT_JOB_NAME, "Help topic"))) {
                pOwner->PrintCurTopic();
                if (printer->IsJobActive())
                    printer->EndJob();
            }
        }
        break;
    case MENU_BACK: pOwner->LoadTopic(1); break;
    case MENU_SEARCH: pOwner->StartSearch(nullptr); break;
    default: break;
    }
}

// ------------------------------------------------------------ links

Point HelpViewWin::ToLogic(const MouseEvent& ev) const
{
    return PixelToLogic(ev.GetPosPixel());
}

XHelpLink* HelpViewWin::LinkAt(Point logic) const
{
    if (!pDoc || !pDoc->bFormatted)
        return nullptr;
    // Hot areas are stored in document coordinates, so the view's offset is added to the y value.
    return static_cast<XHelpLink*>(pDoc->aHyperList.FindLink(logic.x, logic.y + pDoc->nScrollY));
}

bool HelpViewWin::IsUsableLink(const XHelpLink* link) const
{
    return link && link->IsCommandExecutable();
}

void HelpViewWin::SetPointerFor(Point logic)
{
    XHelpLink* link = LinkAt(logic);
    SetPointer(IsUsableLink(link) ? POINTER_REFHAND : POINTER_ARROW);
}

bool HelpViewWin::SameRun(const HelpLink* a, const HelpLink* b)
{
    // An entry belongs to the run of the one before it when both have the same topic id and target
    // and it starts no more than LINK_RUN_GAP below the earlier entry's bottom. This is how a link
    // wrapped over several lines forms one run.
    return a->nTopicId == b->nTopicId && a->aTarget == b->aTarget &&
           b->nY <= a->nY + a->aSize.height + LINK_RUN_GAP;
}

XHelpLink* HelpViewWin::RunHead(XHelpLink* link) const
{
    const HyperList& list = pDoc->aHyperList;
    size_t i = 0;
    // If the link is not in the list, i ends at Count and the link itself is returned unchanged.
    while (i < list.Count() && list.GetObject(i) != link)
        ++i;
    while (i > 0 && i < list.Count() && SameRun(list.GetObject(i - 1), list.GetObject(i)))
        --i;
    return i < list.Count() ? static_cast<XHelpLink*>(list.GetObject(i)) : link;
}

void HelpViewWin::HighlightLink(XHelpLink* link)
{
    if (pWallpaper == nullptr && pGradient) // no highlighting over a gradient
        return;
    // Comparing run heads means moving the mouse within one run causes no redraw. The new run is
    // drawn before the old one is undrawn.
    XHelpLink* head = link ? RunHead(link) : nullptr;
    if (head == pHotLink)
        return;
    if (head)
        DrawHighlightLink(head, true);
    if (pHotLink)
        DrawHighlightLink(pHotLink, false);
    pHotLink = head;
    CheckHotLink();
}

void HelpViewWin::CheckHotLink() const
{
#ifdef QK_ENABLE_ASSERTS
    // This debug-only check enforces invariant 2: the hot link is in the current list and no
    // earlier entry shares its run.
    if (!pHotLink)
        return;
    const HyperList& list = pDoc->aHyperList;
    size_t i = 0;
    while (i < list.Count() && list.GetObject(i) != pHotLink)
        ++i;
    QK_ASSERT(i < list.Count() && (i == 0 || !SameRun(list.GetObject(i - 1), pHotLink)),
              "HelpViewWin", "the highlighted link heads a run of the current layout (2)");
#endif
}

void HelpViewWin::DrawHighlightLink(XHelpLink* link, bool on)
{
    if (!link)
        return;
    // Links that cannot run their command are never coloured. Turning a link off redraws it in its
    // own font.
    if (!link->IsCommandExecutable())
        on = false;
    const HyperList& list = pDoc->aHyperList;
    size_t i = 0;
    while (i < list.Count() && list.GetObject(i) != link)
        ++i;
    const Font saved = GetFont();
    // Each entry from the head onward is redrawn until the run breaks, with its text placed at the
    // entry's bottom edge in view coordinates. The caller's font is restored afterwards.
    for (const HelpLink* prev = nullptr; i < list.Count(); ++i) {
        auto* e = static_cast<XHelpLink*>(list.GetObject(i));
        if (prev && !SameRun(prev, e))
            break;
        if (!e->aVisText.empty()) {
            Font f = e->aFont;
            if (on)
                f.SetColor(HIGHLIGHT);
            SetFont(f);
            DrawText(Point(e->nX, e->nY + e->aSize.height - pDoc->nScrollY), e->aVisText);
        }
        prev = e;
    }
    SetFont(saved);
}

// ------------------------------------------------------------ mouse

void HelpViewWin::MouseButtonDown(const MouseEvent& ev)
{
    // Each press clears a drag left pending from before. A shift-click while a selection exists
    // extends that selection to the pointer.
    bDragPending = false;
    m_mousePos = ev.GetPosPixel();
    const Point pt = ToLogic(ev);
    if (ev.IsShift() && pDoc->pSelection) {
        DrawSelection(pt);
        CaptureMouse();
        return;
    }
    GrabFocus();
    aPressPos = ev.GetPosPixel();
    XHelpLink* link = LinkAt(pt);
    if (pDoc->pSelection) {
        // A press inside the selection, away from any link, arms a drag that MouseMove may start.
        // A press anywhere else first inverts the selection back and removes it; only then is a
        // left click on a link passed to the owner.
        if (!link && pDoc->pSelection->IsPointIn(Point(pt.x, pt.y + pDoc->nScrollY))) {
            bDragPending = true;
            return;
        }
        DrawSelection();
        pDoc->ChangeSelection(nullptr);
    }
    if (link && pOwner && ev.IsLeft())
        pOwner->ProcessLink(link, this);
}

void HelpViewWin::MouseButtonUp(const MouseEvent& ev)
{
    m_mousePos = ev.GetPosPixel();
    // A release while the drag is still pending means the mouse did not move after pressing inside
    // the selection, so the press acts like a plain click and removes the selection.
    if (ev.IsLeft() && pDoc->pSelection && bDragPending) {
        DrawSelection();
        pDoc->ChangeSelection(nullptr);
    }
    ReleaseMouse();
    aScrollTimer.Stop();
    aHoverTimer.Stop();
    bDragPending = false;
}

void HelpViewWin::MouseMove(const MouseEvent& ev)
{
    m_mousePos = ev.GetPosPixel();
    const Point pt = ToLogic(ev);
    if (!ev.IsLeft()) {
        // An empty selection (same token and character at both ends) is removed as soon as the
        // mouse moves without the left button. Links are highlighted only while no selection
        // exists.
        if (pDoc->pSelection && pDoc->pSelection->IsEmpty()) {
            DrawSelection();
            pDoc->ChangeSelection(nullptr);
        }
        XHelpLink* link = LinkAt(pt);
        SetPointer(IsUsableLink(link) ? POINTER_REFHAND : POINTER_ARROW);
        if (link && !aHoverTimer.IsActive())
            aHoverTimer.Start();
        if (!pDoc->pSelection)
            HighlightLink(link);
        return;
    }
    if (bDragPending) {
        // The drag starts on the first move away from the press pixel. It carries the selection as
        // plain text and as RTF.
        if (ev.GetPosPixel() == aPressPos)
            return;
        bDragPending = false;
        String text, rtf;
        pDoc->CreateClipboardStrings(text, rtf, false);
        DragServer::Clear();
        DragServer::CopyString(text);
        DragServer::CopyData(FORMAT_RTF, rtf);
        DragServer::ExecuteDrag(*this, POINTER_DRAG, DRAG_ALL);
        return;
    }
    // A left-drag with no selection starts a new one at the pointer, unless selection is turned
    // off or popups are open. Any hot-link highlight is removed first, since the selection is
    // inverted over the painted text.
    if (!pDoc->pSelection && !(nViewFlags & VIEW_NO_SELECTION) && aPopups.empty()) {
        if (pHotLink) {
            DrawHighlightLink(pHotLink, false);
            pHotLink = nullptr;
        }
        CreateSelection(pt, true);
        CaptureMouse();
    } else if (pDoc->pSelection) {
        DrawSelection(pt);
        // While the pointer is above or below the visible area, the scroll timer keeps the
        // selection moving.
        if (pt.y < 0 || pt.y > CalcVisArea().GetHeight())
            aScrollTimer.Start();
    }
}

// ------------------------------------------------------------ selection

void HelpViewWin::CreateSelection(Point pt, bool start)
{
    LineList& lines = *pDoc->pLineList;
    long top = 0;
    // The line is looked up at the document y. NONE means no line lies there, and the selection
    // stays as it is. top receives the found line's top.
    const uint32_t li = lines.FindLine(pt.y + pDoc->nScrollY, top);
    if (li == LineList::NONE)
        return;
    const TextLine& line = *lines.GetObject(li);
    const HelpTokenList& tokens = *pDoc->pTokenList;
    long x = pt.x;
    uint32_t token = line.nLastToken, firstToken = line.nFirstToken;
    uint16_t ch = HelpSelectionPoint::BEYOND_LINE_END;
    if (line.pRow) {
        const TableRow& row = *line.pRow;
        long sum = 0;
        size_t c = 0;
        // The cell is found by summing widths until they pass x. Example: widths 1000 and 1500
        // with pt.x 1800 give 1000 (not past) and then 2500 (past), so cell 1. Past every cell,
        // the last cell is used and pt.x is kept.
        for (; c < row.Count(); ++c) {
            sum += row.GetObject(c)->nWidth;
            if (sum > pt.x)
                break;
        }
        const Cell* cell = c < row.Count() ? row.GetObject(c) : row.Last();
        const bool beyond = c >= row.Count();
        if (cell) {
            // A start point snaps to the cell's left edge at character 0; an end point snaps to
            // its right edge, past the line end. The token range covers all of the cell's lines.
            x = beyond ? pt.x : start ? cell->nRight - cell->nWidth : cell->nRight;
            ch = (!beyond && start) ? 0 : HelpSelectionPoint::BEYOND_LINE_END;
            const size_t n = cell->aLines.Count();
            firstToken = n ? cell->aLines.GetObject(0)->nFirstToken : 0;
            token = n ? cell->aLines.GetObject(n - 1)->nLastToken : 0;
        }
    } else {
        long cx = line.nX;
        bool found = false;
        // Token widths are added up from the line's x until a token reaches past the pointer.
        for (uint32_t i = line.nFirstToken; i <= line.nLastToken && i < tokens.Count(); ++i) {
            const HelpToken& t = *tokens.GetObject(i);
            if (cx + t.nWidth <= pt.x) {
                cx += t.nWidth;
                continue;
            }
            found = true;
            token = i;
            const String text = t.GetVisText();
            ch = 0;
            x = cx;
            if (!text.empty()) {
                // Character starts, measured from each character to the end.
                SetFont(line.aFont);
                std::vector<size_t> starts;
                // These are the starts of UTF-8 characters: every byte that is not a continuation
                // byte (10xxxxxx).
                for (size_t b = 0; b < text.size(); ++b)
                    if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80)
                        starts.push_back(b);
                const long full = t.nWidth;
                // Working from the last character back, each character's start is the token's end
                // minus the width of the text from that character on. Example: a token at 100, 300
                // wide, whose last character measures 60, has that character start at 340; pt.x
                // 350 picks it. A start point takes that character's left edge, an end point the
                // next character's start.
                for (size_t k = starts.size(); k-- > 0;) {
                    const long tail = GetTextWidth(String(text.substr(starts[k])));
                    const long chStart = cx + full - tail;
                    if (chStart <= pt.x) {
                        // The index is capped at 0xFFFE, so it never equals BEYOND_LINE_END.
                        ch = uint16_t(std::min<size_t>(k, 0xFFFE));
                        const long next =
                            k + 1 < starts.size()
                                ? cx + full - GetTextWidth(String(text.substr(starts[k + 1])))
                                : cx + full;
                        x = start ? chStart : next;
                        break;
                    }
                }
            }
            break;
        }
        // A pointer past every token puts the point at the end of the line.
        if (!found) {
            token = line.nLastToken;
            ch = HelpSelectionPoint::BEYOND_LINE_END;
            x = pt.x;
        }
    }
    // Snap to whole pixels.
    Point snapped = PixelToLogic(LogicToPixel(Point(x, top + line.nHeight)));
    // The first call creates the selection with both ends here; in a table row its start takes the
    // cell's first token. Every call, including the first, then moves aEnd.
    if (!pDoc->pSelection)
        pDoc->ChangeSelection(std::make_unique<HelpSelection>(
            long(li), line.nHeight, snapped, line.pRow ? firstToken : token, start ? ch : ch));
    pDoc->pSelection->aEnd = {long(li), line.nHeight, snapped, token, ch};
}

void HelpViewWin::DrawSelection(uint32_t lineA, Point a, uint32_t lineB, Point b)
{
    // Painting is flushed first, so the inversion applies to pixels that are already drawn.
    // Because inverting twice restores the pixels, the same call both draws and erases a band.
    Update();
    const LineList& lines = *pDoc->pLineList;
    const long visWidth = CalcVisArea().GetWidth();
    const long pixel = PixelToLogic(Size(0, 1)).height;
    for (uint32_t li = lineA; li <= lineB && li < lines.Count(); ++li) {
        const TextLine& line = *lines.GetObject(li);
        const long top = lines.GetStartPosY(long(li)) - pDoc->nScrollY;
        // The first line runs from a.x and the last line up to b.x, both clipped to the visible
        // width; the lines between span the full width.
        long left = li == lineA ? std::min(a.x, visWidth) : 0;
        long right = li == lineB ? std::min(b.x, visWidth) : visWidth;
        if (lineA == lineB && left > right)
            std::swap(left, right);
        if (right <= left)
            continue;
        // The band is inset by one pixel at the top and the bottom of the line.
        Invert(Rectangle(left, top + pixel, right - 1, top + line.nHeight - pixel - 1));
    }
}

void HelpViewWin::DrawSelection()
{
    const HelpSelection* s = pDoc ? pDoc->pSelection.get() : nullptr;
    // Nothing is inverted when both ends are at the same place on the same line.
    if (!s || (s->aStart.aPos == s->aEnd.aPos && s->aStart.nLine == s->aEnd.nLine))
        return;
    const HelpSelectionPoint& a = s->aStart.nLine <= s->aEnd.nLine ? s->aStart : s->aEnd;
    const HelpSelectionPoint& b = s->aStart.nLine <= s->aEnd.nLine ? s->aEnd : s->aStart;
    DrawSelection(uint32_t(a.nLine), a.aPos, uint32_t(b.nLine), b.aPos);
}

void HelpViewWin::DrawSelection(Point pt)
{
    if (!pDoc->pSelection)
        return;
    // Only the band between the old end and the new end is inverted, so one inversion grows or
    // shrinks the selection. Example: an end moving back from x 900 to 600 on the same line
    // inverts 600..900, which unselects it.
    const HelpSelectionPoint old = pDoc->pSelection->aEnd;
    CreateSelection(pt, false);
    const HelpSelectionPoint now = pDoc->pSelection->aEnd;
    if (old.aPos == now.aPos && old.nLine == now.nLine)
        return;
    if (old.nLine < now.nLine || (old.nLine == now.nLine && old.aPos.x <= now.aPos.x))
        DrawSelection(uint32_t(old.nLine), old.aPos, uint32_t(now.nLine), now.aPos);
    else
        DrawSelection(uint32_t(now.nLine), now.aPos, uint32_t(old.nLine), old.aPos);
}

// ------------------------------------------------------------ timers

long HelpViewWin::TimerAction(Timer* timer)
{
    // Popups are deleted here, outside their own handlers.
    if (timer == &aPopupKillTimer) {
        ImpDelPopups();
    } else if (timer == &aHoverTimer) {
        const Point pt = PixelToLogic(m_mousePos);
        XHelpLink* link = LinkAt(pt);
        // Hovering over a hot link that cannot run its command shows a notice. Hovering over an
        // annotation link shows the current topic's note at the link's bottom-right corner.
        if (pHotLink && !pHotLink->IsCommandExecutable()) {
            Balloon::Show(this, OutputToScreenPixel(m_mousePos),
                          HelpResString(RID_COMMAND_NOT_AVAILABLE, "This command cannot run now."));
        } else if (link && link->cKind == ANNOTATION && pDoc->pDocInfo &&
                   pDoc->pDocInfo->pTopicTable) {
            HelpDocInfo& info = *pDoc->pDocInfo;
            Topic* cur = info.pTopicTable->GetCurObject();
            const Annotation* note = cur ? info.aAnnotations.Get(cur->nId) : nullptr;
            if (note) {
                const Point corner = LogicToPixel(Point(
                    link->nX + link->aSize.width, link->nY + link->aSize.height - pDoc->nScrollY));
                Balloon::Show(this, OutputToScreenPixel(corner), note->aText);
            }
        }
    } else if (timer == &aScrollTimer && pScrollBar) {
        // Each tick scrolls a fifth of the visible height toward the pointer, clamped by the room
        // left in the cached bar range. Example: a 2000-twip view moves 400 per tick. The
        // selection is extended before the scroll, and the timer restarts until dy reaches 0.
        const long visible = CalcVisArea().GetHeight();
        const long room = m_barRange - m_barVisible;
        const Point pt = PixelToLogic(m_mousePos);
        long dy = 0;
        if (room > 0) {
            if (pt.y > visible)
                dy = std::min(visible / 5, std::max(room - pDoc->nScrollY, 0L));
            else if (pt.y < 0)
                dy = -std::min(visible / 5, pDoc->nScrollY);
        }
        if (dy != 0) {
            Update();
            DrawSelection(pt);
            Scroll(dy);
            Update();
            aScrollTimer.Start();
        }
    }
    return 0;
}

// ------------------------------------------------------------ popups

void HelpViewWin::ImpDelPopups()
{
    std::vector<HelpViewWinPopup*> popups;
    // The list is swapped out first, so aPopups is already empty while the popups are hidden and
    // deleted. All of them are hidden, newest first, before any is deleted.
    popups.swap(aPopups);
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        (*it)->Hide();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        delete *it;
    // The pointer shape is refreshed for whatever link now lies under the last mouse position.
    if (pDoc && pDoc->bFormatted)
        SetPointerFor(PixelToLogic(m_mousePos));
}

} // namespace qk
