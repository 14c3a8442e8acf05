// ZimViewShell: panes, scroll bars, split bars, layout, zoom spreading and
// event forwarding.
//
// Invariants: pane [0][0] always exists and is the shell's window; panes
// [1][x] and horizontal bar [1] exist only while split horizontally, panes
// [x][1] and vertical bar [1] only while split vertically. Every scroll bar
// runs from 0 to SCROLL_RANGE.
#include "imageedit/module/ZimViewShell.h"

#include "imageedit/module/ZimView.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxStatusBarManager.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Splitter.h"

#include <QWidget>

#include <algorithm>

namespace zim {

using namespace qk;

// Builds pane [0][0] with its two scroll bars at construction, then relays everything out each
// time the frame calls OuterResizePixel, which decides from the split bars whether a second column
// or row is kept and creates or drops its elements. Dragging a split bar runs SplitHdl, which only
// raises a split flag and lays out again, so the size checks live in one place. The scroll bars
// and the panes are linked through fractions: UpdateScrollBars turns each pane's visible share
// into thumb values, and the scroll handlers turn thumb values back into positions for every pane
// of that column or row. Zoom calls either reach every pane directly or go to the active pane
// first and are then spread. Key and mouse input first makes the sending pane active and then goes
// to the current function object, the one-shot one while it exists, otherwise the permanent one.
ZFX_IMPL_TYPE(ZimViewShell, ZfxViewShell);

// The split bars and the corner box are children of `parent`, while panes and scroll bars are made
// in the frame's window by NewPane and NewScrollBar; Construct runs last because it uses the split
// bars made in the initializer list.
ZimViewShell::ZimViewShell(ZfxViewFrame* frame, Window* parent, bool limitView)
    : ZfxViewShell(frame, VIEW_FLAGS), m_hSplitter(std::make_unique<Splitter>(parent, WB_HORZ)),
      m_vSplitter(std::make_unique<Splitter>(parent, WB_VERT)),
      m_scrollBox(std::make_unique<Window>(parent)), m_limitView(limitView)
{
    m_scrollBox->SetBackground(COL_LIGHTGRAY);
    Construct();
}

// The order matters: function objects are deactivated while the panes they may point at still
// exist, the shell's window is cleared before pane [0][0] is deleted, and the dispatcher is
// flushed (unless it is flushing already) before the split bars go.
ZimViewShell::~ZimViewShell()
{
    DeleteFunctions();
    for (auto& bar : m_hScroll)
        bar.reset();
    for (auto& bar : m_vScroll)
        bar.reset();
    SetWindow(nullptr);
    for (auto& column : m_windows)
        for (auto& pane : column)
            pane.reset();
    m_scrollBox.reset();
    if (ZfxApplication* app = ZfxApplication::Get())
        if (ZfxDispatcher* dispatcher = app->GetDispatcher();
            dispatcher && !dispatcher->IsFlushing())
            dispatcher->Flush();
    m_hSplitter.reset();
    m_vSplitter.reset();
}

// Each object is moved out before Deactivate, so GetCurrentFunction no longer returns it while it
// deactivates; it is deleted when the local pointer leaves scope. The one-shot object goes first,
// then the permanent one.
void ZimViewShell::DeleteFunctions()
{
    if (m_oneShot) {
        std::unique_ptr<ZimFuPoor> fu = std::move(m_oneShot);
        fu->Deactivate();
    }
    if (m_permanent) {
        std::unique_ptr<ZimFuPoor> fu = std::move(m_permanent);
        fu->Deactivate();
    }
}

// Without a view frame the pane has no parent window.
std::unique_ptr<ZimWindow> ZimViewShell::NewPane()
{
    Window* parent = GetViewFrame() ? GetViewFrame()->GetWindow() : nullptr;
    auto pane = std::make_unique<ZimWindow>(parent);
    pane->SetOwner(this);
    pane->SetLimitView(m_limitView);
    return pane;
}

// Every bar gets the 0 to SCROLL_RANGE range here, and its scroll handler picks the pane column
// (horizontal) or row (vertical) it drives.
std::unique_ptr<ScrollBar> ZimViewShell::NewScrollBar(bool horizontal)
{
    Window* parent = GetViewFrame() ? GetViewFrame()->GetWindow() : nullptr;
    auto bar = std::make_unique<ScrollBar>(parent, horizontal ? WB_HORZ : WB_VERT);
    bar->SetRange(0, SCROLL_RANGE);
    if (horizontal)
        bar->SetScrollHdl(Link::Make<&ZimViewShell::HScrollHdl>(this));
    else
        bar->SetScrollHdl(Link::Make<&ZimViewShell::VScrollHdl>(this));
    bar->Show();
    return bar;
}

// The bar thickness is the vertical bar's preferred width and the horizontal bar's preferred
// height, 16 pixels each when a bar has no widget; OuterResizePixel reserves exactly this much on
// the right and bottom.
void ZimViewShell::Construct()
{
    m_windows[0][0] = NewPane();
    SetWindow(m_windows[0][0].get());
    m_activeWindow = m_windows[0][0].get();
    m_windows[0][0]->Show();
    m_hScroll[0] = NewScrollBar(true);
    m_vScroll[0] = NewScrollBar(false);
    const QWidget* h = m_hScroll[0]->GetQWidget();
    const QWidget* v = m_vScroll[0]->GetQWidget();
    m_scrollBarSize = Size(v ? v->sizeHint().width() : 16, h ? h->sizeHint().height() : 16);
    m_hSplitter->SetSplitHdl(Link::Make<&ZimViewShell::SplitHdl>(this));
    m_vSplitter->SetSplitHdl(Link::Make<&ZimViewShell::SplitHdl>(this));
    m_hSplitter->Show();
    m_vSplitter->Show();
    m_scrollBox->Show();
}

// A null `window` never matches, and on false `column` and `row` keep whatever the caller put
// there.
bool ZimViewShell::Locate(const ZimWindow* window, int& column, int& row) const
{
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            if (window && m_windows[c][r].get() == window) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

// With a zero width or height every bar, split bar and the corner box are hidden and pane [0][0]
// simply takes the whole area.
void ZimViewShell::OuterResizePixel(Point pos, Size size)
{
    m_areaPos = pos;
    m_areaSize = size;
    ZimWindow* first = m_windows[0][0].get();
    if (size.width == 0 || size.height == 0) {
        m_scrollBox->Hide();
        m_hSplitter->Hide();
        m_vSplitter->Hide();
        for (auto& bar : m_hScroll)
            if (bar)
                bar->Hide();
        for (auto& bar : m_vScroll)
            if (bar)
                bar->Hide();
        first->SetPosSizePixel(pos, size);
        first->UpdateMapOrigin();
        return;
    }
    // w and h are the pane area without the bars; q, a quarter of the vertical bar's width, is the
    // split bar's thickness. Example: a 400 x 300 area at 0,0 with 16 x 16 bars gives w = 384, h =
    // 284, q = 4, right = 384, bottom = 284.
    const long vbarW = m_scrollBarSize.width;
    const long hbarH = m_scrollBarSize.height;
    const long w = size.width - vbarW;
    const long h = size.height - hbarH;
    const long q = vbarW / 4;
    const long right = pos.x + w;
    const long bottom = pos.y + h;
    const Rectangle drag(pos, Size(w, h));
    m_hSplitter->SetDragRectPixel(drag);
    m_vSplitter->SetDragRectPixel(drag);

    // At rest the split bar sits q pixels left of the vertical bar. A split closer than MIN_SPLIT
    // to either edge is dropped: in the example above, a split at x = 30 gives 30 < 50, so the bar
    // goes back to 380 and the horizontal split ends.
    long x = right - q;
    if (m_splitHorz) {
        x = m_hSplitter->GetSplitPosPixel();
        if (x - pos.x < MIN_SPLIT || right - x < MIN_SPLIT) {
            x = right - q;
            m_splitHorz = false;
        }
    }
    m_hSplitter->SetSplitPosPixel(x);
    // x + q, the second column's left edge in pixels, is the offset CreateHSplitElems gives the
    // new column's view position; creating or removing elements here keeps the pane and bar
    // invariants before anything is positioned.
    CreateHSplitElems(x + q);
    long y = bottom - q;
    if (m_splitVert) {
        y = m_vSplitter->GetSplitPosPixel();
        if (y - pos.y < MIN_SPLIT || bottom - y < MIN_SPLIT) {
            y = bottom - q;
            m_splitVert = false;
        }
    }
    m_vSplitter->SetSplitPosPixel(y);
    CreateVSplitElems(y + q);

    // While split, the bar spans the pane rows and the scroll bar row; otherwise it is only a
    // handle inside the scroll bar row.
    if (m_splitHorz)
        m_hSplitter->SetPosSizePixel(Point(x, pos.y), Size(q, bottom + hbarH - pos.y));
    else
        m_hSplitter->SetPosSizePixel(Point(x, bottom), Size(q, hbarH));
    if (m_splitVert)
        m_vSplitter->SetPosSizePixel(Point(pos.x, y), Size(right + vbarW - pos.x, q));
    else
        m_vSplitter->SetPosSizePixel(Point(right, y), Size(vbarW, q));

    // The first horizontal bar reaches up to the split bar, but is never narrower than MIN_SPLIT;
    // then it ends at x instead of starting at the left edge.
    Rectangle hbar0(Point(pos.x, bottom), Size(x - pos.x, hbarH));
    if (x - pos.x < MIN_SPLIT)
        hbar0 = Rectangle(Point(x - MIN_SPLIT, bottom), Size(MIN_SPLIT, hbarH));
    m_hScroll[0]->SetPosSizePixel(hbar0.TopLeft(), hbar0.GetSize());
    m_hScroll[0]->Show();
    Rectangle hbar1;
    if (m_hScroll[1]) {
        // Adding 1 treats hbar0.right as its last pixel inside; the second bar starts past the
        // split bar's thickness and runs to the pane area's right edge.
        const long left = hbar0.right + 1 + q;
        hbar1 = Rectangle(Point(left, bottom), Size(right - left, hbarH));
        m_hScroll[1]->SetPosSizePixel(hbar1.TopLeft(), hbar1.GetSize());
        m_hScroll[1]->Show();
    }
    Rectangle vbar0(Point(right, pos.y), Size(vbarW, y - pos.y));
    if (y - pos.y < MIN_SPLIT)
        vbar0 = Rectangle(Point(right, y - MIN_SPLIT), Size(vbarW, MIN_SPLIT));
    m_vScroll[0]->SetPosSizePixel(vbar0.TopLeft(), vbar0.GetSize());
    m_vScroll[0]->Show();
    Rectangle vbar1;
    if (m_vScroll[1]) {
        const long top = vbar0.bottom + 1 + q;
        vbar1 = Rectangle(Point(right, top), Size(vbarW, bottom - top));
        m_vScroll[1]->SetPosSizePixel(vbar1.TopLeft(), vbar1.GetSize());
        m_vScroll[1]->Show();
    }
    m_hSplitter->Show();
    m_vSplitter->Show();

    // Without a split, hbar1 and vbar1 stay default rectangles, but then no pane of column 1 or
    // row 1 exists, so only index 0 is used.
    const long colLeft[2] = {pos.x, hbar1.left};
    const long colWidth[2] = {m_splitHorz ? x - pos.x : w, hbar1.GetWidth()};
    const long rowTop[2] = {pos.y, vbar1.top};
    const long rowHeight[2] = {m_splitVert ? y - pos.y : h, vbar1.GetHeight()};
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r)
            if (ZimWindow* pane = m_windows[c][r].get()) {
                pane->SetPosSizePixel(Point(colLeft[c], rowTop[r]),
                                      Size(colWidth[c], rowHeight[r]));
                pane->UpdateMapOrigin();
            }
    // The bars are filled only after every pane has its new size and origin.
    UpdateScrollBars();
    m_scrollBox->SetPosSizePixel(Point(right, bottom), m_scrollBarSize);
    m_scrollBox->Show();
}

// Places only the first two bars and the corner box around the given area and leaves split
// elements alone; a zero width or height changes nothing.
void ZimViewShell::InnerResizePixel(Point pos, Size size)
{
    if (size.width == 0 || size.height == 0)
        return;
    m_hScroll[0]->SetPosSizePixel(Point(pos.x, pos.y + size.height),
                                  Size(size.width, m_scrollBarSize.height));
    m_vScroll[0]->SetPosSizePixel(Point(pos.x + size.width, pos.y),
                                  Size(m_scrollBarSize.width, size.height));
    m_scrollBox->SetPosSizePixel(Point(pos.x + size.width, pos.y + size.height), m_scrollBarSize);
    m_scrollBox->Show();
    if (m_activeWindow)
        m_activeWindow->UpdateMapOrigin();
    UpdateScrollBars();
}

// Only the flag and the bar position are set here; the layout that follows may still drop the
// split when it lands within MIN_SPLIT of an edge.
long ZimViewShell::SplitHdl(Splitter* splitter)
{
    if (splitter == m_hSplitter.get()) {
        m_splitHorz = true;
        m_hSplitter->SetPosPixel(Point(splitter->GetSplitPosPixel(), m_hSplitter->GetPosPixel().y));
    } else if (splitter == m_vSplitter.get()) {
        m_splitVert = true;
        m_vSplitter->SetPosPixel(Point(m_vSplitter->GetPosPixel().x, splitter->GetSplitPosPixel()));
    }
    OuterResizePixel(m_areaPos, m_areaSize);
    return 0;
}

// On unsplit, an active pane of column 1 first hands the active role to [0][0], so m_activeWindow
// never points at a deleted pane.
void ZimViewShell::CreateHSplitElems(long pixelOffset)
{
    if (!m_splitHorz) {
        m_hScroll[1].reset();
        for (int r = 0; r < 2; ++r)
            if (m_windows[1][r]) {
                if (m_activeWindow == m_windows[1][r].get())
                    MakeActive(m_windows[0][0].get(), false);
                RemoveWindow(m_windows[1][r].get());
                m_windows[1][r].reset();
            }
        return;
    }
    // An existing second bar means the column is already built; the pane count stays unchanged on
    // repeated layouts.
    if (m_hScroll[1])
        return;
    m_hScroll[1] = NewScrollBar(true);
    // The pixel offset is turned into logical units with the active pane's mapping, so the new
    // column starts its view where its screen position lies.
    const long offset = m_activeWindow->PixelToLogic(Size(pixelOffset, 0)).width;
    m_windows[1][0] = NewPane();
    m_windows[1][0]->ShareViewArea(m_windows[0][0].get());
    const Point p = m_windows[0][0]->GetWinViewPos();
    m_windows[1][0]->SetWinViewPos(Point(p.x + offset, p.y));
    m_windows[1][0]->Show();
    AddWindow(m_windows[1][0].get());
    // Pane [1][1] is made here only when the vertical split already made [0][1]; otherwise
    // CreateVSplitElems makes it later. It takes column 1's x and row 1's y.
    if (m_splitVert && m_windows[0][1]) {
        m_windows[1][1] = NewPane();
        m_windows[1][1]->ShareViewArea(m_windows[1][0].get());
        m_windows[1][1]->SetWinViewPos(
            Point(m_windows[1][0]->GetWinViewPos().x, m_windows[0][1]->GetWinViewPos().y));
        m_windows[1][1]->Show();
        AddWindow(m_windows[1][1].get());
    }
}

// Mirrors CreateHSplitElems for the second row, with the offset taken on the vertical axis.
void ZimViewShell::CreateVSplitElems(long pixelOffset)
{
    if (!m_splitVert) {
        m_vScroll[1].reset();
        for (int c = 0; c < 2; ++c)
            if (m_windows[c][1]) {
                if (m_activeWindow == m_windows[c][1].get())
                    MakeActive(m_windows[0][0].get(), false);
                RemoveWindow(m_windows[c][1].get());
                m_windows[c][1].reset();
            }
        return;
    }
    if (m_vScroll[1])
        return;
    m_vScroll[1] = NewScrollBar(false);
    const long offset = m_activeWindow->PixelToLogic(Size(0, pixelOffset)).height;
    m_windows[0][1] = NewPane();
    m_windows[0][1]->ShareViewArea(m_windows[0][0].get());
    const Point p = m_windows[0][0]->GetWinViewPos();
    m_windows[0][1]->SetWinViewPos(Point(p.x, p.y + offset));
    m_windows[0][1]->Show();
    AddWindow(m_windows[0][1].get());
    if (m_splitHorz && m_windows[1][0]) {
        m_windows[1][1] = NewPane();
        m_windows[1][1]->ShareViewArea(m_windows[0][1].get());
        m_windows[1][1]->SetWinViewPos(
            Point(m_windows[1][0]->GetWinViewPos().x, m_windows[0][1]->GetWinViewPos().y));
        m_windows[1][1]->Show();
        AddWindow(m_windows[1][1].get());
    }
}

// Pane values are fractions of the whole: size and pos scale to the full range, while line and
// page scale to the part left over for the thumb. Example: a pane showing a quarter of the width
// gives visible = 8000, and a line share of 0.1 gives a line size of 2400.
void ZimViewShell::UpdateScrollBars()
{
    auto set = [](ScrollBar& bar, double size, double pos, double line, double page) {
        const long visible = long(size * SCROLL_RANGE);
        bar.SetVisibleSize(visible);
        bar.SetThumbPos(long(pos * SCROLL_RANGE));
        bar.SetLineSize(long(line * double(SCROLL_RANGE - visible)));
        bar.SetPageSize(long(page * double(SCROLL_RANGE - visible)));
    };
    // Horizontal bar i is fed from pane [i][0] and vertical bar i from pane [0][i]; the loop stops
    // at the first missing bar.
    for (int i = 0; i < 2 && m_hScroll[i]; ++i)
        if (ZimWindow* pane = m_windows[i][0].get())
            set(*m_hScroll[i], pane->GetVisibleWidth(), pane->GetVisibleX(),
                pane->GetScrlLineWidth(), pane->GetScrlPageWidth());
    for (int i = 0; i < 2 && m_vScroll[i]; ++i)
        if (ZimWindow* pane = m_windows[0][i].get())
            set(*m_vScroll[i], pane->GetVisibleHeight(), pane->GetVisibleY(),
                pane->GetScrlLineHeight(), pane->GetScrlPageHeight());
}

// Dividing by SCROLL_RANGE + 1 keeps the fraction below 1; -1 is passed for the axis this bar does
// not move, and every pane of the bar's column gets the same x.
long ZimViewShell::HScrollHdl(ScrollBar* bar)
{
    const int c = bar == m_hScroll[1].get() ? 1 : 0;
    const double f = double(bar->GetThumbPos()) / double(SCROLL_RANGE + 1);
    for (int r = 0; r < 2 && m_windows[c][r]; ++r)
        m_windows[c][r]->SetVisibleXY(f, -1);
    return 0;
}

// Same as HScrollHdl for the panes of the bar's row.
long ZimViewShell::VScrollHdl(ScrollBar* bar)
{
    const int r = bar == m_vScroll[1].get() ? 1 : 0;
    const double f = double(bar->GetThumbPos()) / double(SCROLL_RANGE + 1);
    for (int c = 0; c < 2 && m_windows[c][r]; ++c)
        m_windows[c][r]->SetVisibleXY(-1, f);
    return 0;
}

// dx and dy count lines; an axis without a bar uses position 0. The other panes of the active
// pane's row take its y and those of its column its x, keeping the shared positions.
void ZimViewShell::ScrollLines(long dx, long dy)
{
    int c = 0;
    int r = 0;
    if (!Locate(m_activeWindow, c, r))
        return;
    long tx = m_hScroll[c] ? m_hScroll[c]->GetThumbPos() : 0;
    if (dx && m_hScroll[c]) {
        tx += dx * m_hScroll[c]->GetLineSize();
        m_hScroll[c]->SetThumbPos(tx);
    }
    long ty = m_vScroll[r] ? m_vScroll[r]->GetThumbPos() : 0;
    if (dy && m_vScroll[r]) {
        ty += dy * m_vScroll[r]->GetLineSize();
        m_vScroll[r]->SetThumbPos(ty);
    }
    const double fx = double(tx) / double(SCROLL_RANGE + 1);
    const double fy = double(ty) / double(SCROLL_RANGE + 1);
    m_activeWindow->SetVisibleXY(fx, fy);
    if (m_splitHorz || m_splitVert) {
        for (int oc = 0; oc < 2; ++oc)
            if (oc != c && m_windows[oc][r])
                m_windows[oc][r]->SetVisibleXY(-1, fy);
        for (int orow = 0; orow < 2; ++orow)
            if (orow != r && m_windows[c][orow])
                m_windows[c][orow]->SetVisibleXY(fx, -1);
    }
}

void ZimViewShell::SetZoom(long percent)
{
    for (auto& column : m_windows)
        for (auto& pane : column)
            if (pane) {
                pane->SetZoom(percent);
                pane->Invalidate();
            }
    UpdateScrollBars();
}

// When the active pane is not found, column 0 and row 0 are used.
void ZimViewShell::SpreadZoom()
{
    const long z = m_activeWindow->GetZoom();
    int ac = 0;
    int ar = 0;
    Locate(m_activeWindow, ac, ar);
    const Point active = m_activeWindow->GetWinViewPos();
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) {
            ZimWindow* pane = m_windows[c][r].get();
            if (!pane || pane == m_activeWindow)
                continue;
            pane->SetZoom(z);
            Point p = pane->GetWinViewPos();
            if (c == ac)
                p.x = active.x;
            if (r == ar)
                p.y = active.y;
            pane->SetWinViewPos(p);
            pane->UpdateMapOrigin();
            pane->Invalidate();
        }
    m_activeWindow->Invalidate();
    UpdateScrollBars();
}

void ZimViewShell::SetZoomRect(const Rectangle& rect)
{
    m_activeWindow->SetZoomRect(rect);
    SpreadZoom();
}

void ZimViewShell::SetZoomPoint(Point point, long percent)
{
    m_activeWindow->SetZoomPoint(point, percent);
    SpreadZoom();
}

// The x fraction becomes a percentage truncated toward zero; the y factor is ignored, and a zero
// denominator changes nothing.
void ZimViewShell::SetZoomFactor(const Fraction& x, const Fraction&)
{
    if (x.GetDenominator() == 0)
        return;
    const double v = double(x.GetNumerator()) / double(x.GetDenominator());
    SetZoom(long(v / 0.01));
}

// Every pane gets the same origin, view size and view position.
void ZimViewShell::InitWindows(Point viewOrigin, Size viewSize, Point winViewPos)
{
    for (auto& column : m_windows)
        for (auto& pane : column)
            if (pane) {
                pane->SetViewOrigin(viewOrigin);
                pane->SetViewSize(viewSize);
                pane->SetWinViewPos(winViewPos);
                pane->UpdateMapOrigin();
            }
    UpdateScrollBars();
}

void ZimViewShell::InvalidateWindows(bool)
{
    for (auto& column : m_windows)
        for (auto& pane : column)
            if (pane)
                pane->Invalidate();
}

void ZimViewShell::EnumZimWindows(const Link& link) const
{
    for (const auto& column : m_windows)
        for (const auto& pane : column)
            if (pane)
                link.Call(pane.get());
}

// Does nothing for the current id or after ClearObjectBarSwitching; pops the old id's sub shell
// and pushes the new one's, with 0 meaning none. The id is stored even when no dispatcher is
// there.
void ZimViewShell::SwitchObjectBar(uint16_t id)
{
    if (id == m_objectBar || !m_objectBarSwitching)
        return;
    ZfxDispatcher* dispatcher =
        ZfxApplication::Get() ? ZfxApplication::Get()->GetDispatcher() : nullptr;
    if (m_objectBar && dispatcher)
        if (auto it = m_subShells.find(m_objectBar); it != m_subShells.end())
            dispatcher->Pop(*it->second);
    m_objectBar = id;
    if (id && dispatcher)
        if (auto it = m_subShells.find(id); it != m_subShells.end())
            dispatcher->Push(*it->second);
}

void ZimViewShell::WriteStatus(const String& text)
{
    if (ZfxApplication* app = ZfxApplication::Get())
        if (ZfxStatusBarManager* bar = app->GetStatusBarManager())
            bar->ShowHelpText(text);
}

Size ZimViewShell::GetOptimalSizePixel() const
{
    return {200, 200};
}

std::unique_ptr<PrintDialog> ZimViewShell::CreatePrintDialog(Window* parent)
{
    auto dialog = std::make_unique<PrintDialog>(parent, GetPrinter(true));
    return dialog;
}

// The base shell is activated before the current function object, and on deactivation the object
// goes first; both only for mdi.
void ZimViewShell::Activate(bool mdi)
{
    ZfxViewShell::Activate(mdi);
    if (mdi)
        if (ZimFuPoor* fu = GetCurrentFunction())
            fu->Activate();
}

void ZimViewShell::Deactivate(bool mdi)
{
    if (mdi)
        if (ZimFuPoor* fu = GetCurrentFunction())
            fu->Deactivate();
    ZfxViewShell::Deactivate(mdi);
}

// An older one-shot object is deactivated and deleted, while the permanent tool is only
// deactivated and kept. The new object gets the active pane before it is activated; with null `fu`
// nothing is activated.
void ZimViewShell::SetOneShotFunction(std::unique_ptr<ZimFuPoor> fu)
{
    if (m_oneShot) {
        std::unique_ptr<ZimFuPoor> old = std::move(m_oneShot);
        old->Deactivate();
    } else if (m_permanent) {
        m_permanent->Deactivate();
    }
    m_oneShot = std::move(fu);
    if (m_oneShot) {
        m_oneShot->SetWindow(m_activeWindow);
        m_oneShot->Activate();
    }
}

// The new permanent tool is neither given a pane nor activated here.
void ZimViewShell::SetPermanentFunction(std::unique_ptr<ZimFuPoor> fu)
{
    if (m_permanent) {
        std::unique_ptr<ZimFuPoor> old = std::move(m_permanent);
        old->Deactivate();
    }
    m_permanent = std::move(fu);
}

// The permanent tool is bound to the pane active now, which may differ from the one it had before
// the one-shot object ran.
void ZimViewShell::Cancel()
{
    if (!m_oneShot)
        return;
    std::unique_ptr<ZimFuPoor> fu = std::move(m_oneShot);
    fu->Deactivate();
    fu.reset();
    if (m_permanent) {
        m_permanent->SetWindow(m_activeWindow);
        m_permanent->Activate();
    }
}

// Focus is grabbed only when the active pane really changes, but the current function object is
// bound to `window` on every call.
void ZimViewShell::MakeActive(ZimWindow* window, bool focus)
{
    if (!window)
        return;
    if (window != m_activeWindow) {
        m_activeWindow = window;
        if (focus)
            window->GrabFocus();
    }
    if (ZimFuPoor* fu = GetCurrentFunction())
        fu->SetWindow(window);
}

// The current function object sees the key first; Shift with Mod1 and R repaints, anything else
// goes to the base shell.
bool ZimViewShell::KeyInput(const KeyEvent& event, ZimWindow* window)
{
    if (window)
        MakeActive(window, false);
    if (ZimFuPoor* fu = GetCurrentFunction(); fu && fu->KeyInput(event))
        return true;
    const KeyCode& code = event.GetKeyCode();
    if (code.GetCode() == KEY_R && code.IsShift() && code.IsMod1()) {
        RepaintDocument();
        return true;
    }
    return ZfxViewShell::KeyInput(event);
}

// Only a button press grabs focus for a newly active pane; moves and releases switch without it.
bool ZimViewShell::MouseButtonDown(const MouseEvent& event, ZimWindow* window)
{
    if (window && window != m_activeWindow)
        MakeActive(window, true);
    ZimFuPoor* fu = GetCurrentFunction();
    return fu && fu->MouseButtonDown(event);
}

bool ZimViewShell::MouseMove(const MouseEvent& event, ZimWindow* window)
{
    if (window && window != m_activeWindow)
        MakeActive(window, false);
    ZimFuPoor* fu = GetCurrentFunction();
    return fu && fu->MouseMove(event);
}

bool ZimViewShell::MouseButtonUp(const MouseEvent& event, ZimWindow* window)
{
    if (window && window != m_activeWindow)
        MakeActive(window, false);
    ZimFuPoor* fu = GetCurrentFunction();
    return fu && fu->MouseButtonUp(event);
}

bool ZimViewShell::QueryDrop(DropEvent& event, ZimWindow* window)
{
    return m_view && m_view->QueryDrop(event, window);
}

bool ZimViewShell::Drop(const DropEvent& event, ZimWindow* window)
{
    if (m_ownDrag)
        return false;
    return m_view && m_view->Drop(event, window);
}

// Hooks for derived shells, called after a pane is created and before one is deleted.
void ZimViewShell::AddWindow(ZimWindow*) {}
void ZimViewShell::RemoveWindow(ZimWindow*) {}

void ZimViewShell::RepaintDocument()
{
    InvalidateWindows();
}

} // namespace zim
