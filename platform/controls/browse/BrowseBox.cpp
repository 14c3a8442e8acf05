// BrowseBox: header, rows and selection of the browse box, drawn into the
// window's backing store.
//
// Painting happens only while updating is on; switching it on repaints.
//
// Invariants:
//  1. Every selected row and the current row are below the row count the
//     box was last told about (m_knownRows); row notifications keep them so.
//  2. Columns 0 .. m_frozen-1 are frozen; the others scroll by m_leftPixel.
#include "platform/controls/browse/BrowseBox.h"

#include "platform/tools/Assert.h"
#include "platform/ui/ScrollBar.h"

#include <algorithm>

namespace qk {

namespace {

// For example, with a column's right edge at x 100, a header press anywhere from 97 to 103 starts
// resizing that column.
constexpr long SIZING_SLOP = 3;  // pixels either side of a column edge
// Applies only to dragging; InsertDataColumn and SetColumnWidth allow widths down to 1.
constexpr long MIN_COLUMN = 6;   // narrowest column the mouse can make
// Added on each side of the text, so a row is the text height plus 4.
constexpr long CELL_PADDING = 2; // inside each cell
const Color HEADER_BG{0xE8E8E8u};
const Color GRID{0xD0D0D0u};
const Color SELECTED_BG{0x3465A4u};
const Color FROZEN_EDGE{0x808080u};

} // namespace

BrowseBox::BrowseBox(Window* parent, WinBits style, uint16_t mode)
    : Window(parent, style), m_mode(mode), m_vScroll(std::make_unique<ScrollBar>(this, WB_VERT)),
      m_hScroll(std::make_unique<ScrollBar>(this, WB_HORZ))
{
    // The iterator starts at end, so NextSelectedRow before FirstSelectedRow reports the end of
    // the selection.
    m_selIter = m_selected.end();
    // Both bars share one handler, which tells them apart by pointer.
    m_vScroll->SetScrollHdl(Link::Make<&BrowseBox::ScrollHdl>(this));
    m_hScroll->SetScrollHdl(Link::Make<&BrowseBox::ScrollHdl>(this));
    SetBackground(COL_WHITE);
}

BrowseBox::~BrowseBox() = default;

// --- Columns --------------------------------------------------------------

void BrowseBox::InsertDataColumn(uint16_t id, const String& title, long widthPixel, uint16_t pos)
{
    // An invalid id, or an id some column already has, is ignored.
    if (id == BROWSER_INVALIDID || GetColumnPos(id) != BROWSER_APPEND)
        return;
    const size_t at = std::min<size_t>(pos, m_columns.size());
    m_columns.insert(m_columns.begin() + ptrdiff_t(at), {id, title, std::max(widthPixel, 1L)});
    // A column inserted inside the frozen block is frozen too. With 2 frozen columns, inserting at
    // 1 makes 3 frozen; inserting at 2 leaves 2, and the new column scrolls.
    if (at < m_frozen)
        ++m_frozen;
    CheckColumns();
    Repaint();
}

void BrowseBox::RemoveColumns()
{
    m_columns.clear();
    m_frozen = 0;
    m_leftPixel = 0;
    CheckColumns();
    Repaint();
}

void BrowseBox::FreezeColumn(uint16_t id, bool freeze)
{
    const uint16_t pos = GetColumnPos(id);
    if (pos == BROWSER_APPEND)
        return;
    // Freezing column 3 freezes columns 0 to 3, whatever was frozen before. Unfreezing column 1
    // when 4 are frozen leaves only column 0 frozen.
    m_frozen = freeze ? std::max<uint16_t>(m_frozen, uint16_t(pos + 1)) : std::min(m_frozen, pos);
    CheckColumns();
    Repaint();
}

uint16_t BrowseBox::GetColumnId(uint16_t pos) const
{
    return pos < m_columns.size() ? m_columns[pos].id : BROWSER_INVALIDID;
}

uint16_t BrowseBox::GetColumnPos(uint16_t id) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].id == id)
            return uint16_t(i);
    // BROWSER_APPEND is the answer for an unknown id, and callers test for it.
    return BROWSER_APPEND;
}

long BrowseBox::GetColumnWidth(uint16_t id) const
{
    const uint16_t pos = GetColumnPos(id);
    return pos == BROWSER_APPEND ? 0 : m_columns[pos].width;
}

void BrowseBox::SetColumnWidth(uint16_t id, long widthPixel)
{
    const uint16_t pos = GetColumnPos(id);
    if (pos == BROWSER_APPEND)
        return;
    m_columns[pos].width = std::max(widthPixel, 1L);
    Repaint();
}

String BrowseBox::GetColumnTitle(uint16_t id) const
{
    const uint16_t pos = GetColumnPos(id);
    return pos == BROWSER_APPEND ? String() : m_columns[pos].title;
}

// --- Rows -------------------------------------------------------------------

void BrowseBox::RowInserted(long row, long count)
{
    if (count <= 0)
        return;
    // Rows at or after `row` move down by `count`. For example, {2, 5} with 3 rows inserted at 4
    // becomes {2, 8}. The set is rebuilt, so the iterator is reset.
    std::set<long> moved;
    for (long r : m_selected)
        moved.insert(r >= row ? r + count : r);
    m_selected = std::move(moved);
    m_selIter = m_selected.end();
    if (m_curRow >= row)
        m_curRow += count;
    m_knownRows += count;
    CheckRows();
    Repaint();
}

void BrowseBox::RowRemoved(long row, long count)
{
    if (count <= 0)
        return;
    // Only rows the box knows can go (a host may name more).
    count = std::min(count, m_knownRows - row);
    if (row < 0 || count <= 0)
        return;
    std::set<long> moved;
    // Selected rows inside the removed range are dropped and later rows move up. For example, {1,
    // 4, 9} with 2 rows removed at 3 becomes {1, 7}.
    for (long r : m_selected)
        if (r < row)
            moved.insert(r);
        else if (r >= row + count)
            moved.insert(r - count);
    const bool selectionChanged = moved.size() != m_selected.size();
    m_selected = std::move(moved);
    m_selIter = m_selected.end();
    m_knownRows -= count;
    // A current row inside the removed range moves to `row`, or to the new last row when the tail
    // was removed: 10 rows, remove 2 at 8, current 9 becomes 7. When no rows remain it becomes -1.
    if (m_curRow >= row + count)
        m_curRow -= count;
    else if (m_curRow >= row)
        m_curRow = std::min(row, m_knownRows - 1);
    // Keeps the top row from leaving empty space below the last row.
    m_topRow = std::max(0L, std::min(m_topRow, m_knownRows - VisibleRows()));
    CheckRows();
    Repaint();
    // The select handler runs only when selected rows were dropped; a shift alone does not call
    // it.
    if (selectionChanged)
        Select();
}

void BrowseBox::CheckRows() const
{
    // A current row of -1 (none) passes the check.
    QK_ASSERT(m_curRow < m_knownRows && (m_selected.empty() || *m_selected.rbegin() < m_knownRows),
              "BrowseBox", "the current and the selected rows are rows the box knows (1)");
}

void BrowseBox::CheckColumns() const
{
    QK_ASSERT(m_frozen <= m_columns.size() && m_leftPixel >= 0, "BrowseBox",
              "the frozen columns are columns, the others scroll (2)");
}

void BrowseBox::RowModified(long row)
{
    // Any change to a known row repaints the whole box.
    if (row >= 0 && row < m_knownRows)
        Repaint();
}

void BrowseBox::Clear()
{
    // Columns stay; only rows, selection, current row and anchor are reset.
    m_selected.clear();
    m_selIter = m_selected.end();
    m_knownRows = 0;
    m_curRow = m_anchorRow = -1;
    m_topRow = 0;
    Repaint();
}

void BrowseBox::SetUpdateMode(bool update)
{
    const bool was = m_update;
    m_update = update;
    // Only switching from off to on repaints; while off, Repaint and Paint do nothing.
    if (update && !was)
        Repaint();
}

// --- Selection ----------------------------------------------------------------

void BrowseBox::SetSelectionMode(uint16_t mode)
{
    m_mode = mode;
    if (mode == BROWSER_SINGLESELECT && m_selected.size() > 1) {
        // Going to single selection keeps the current row when it is selected, otherwise the
        // lowest selected row, and calls the handler.
        const long keep = m_curRow >= 0 && IsRowSelected(m_curRow) ? m_curRow : *m_selected.begin();
        m_selected = {keep};
        m_selIter = m_selected.end();
        Repaint();
        Select();
    }
}

long BrowseBox::FirstSelectedRow()
{
    // Rows come in ascending order from the set. Any change to the selection resets the shared
    // iterator, which ends a walk in progress.
    m_selIter = m_selected.begin();
    return m_selIter == m_selected.end() ? BROWSER_ENDOFSELECTION : *m_selIter;
}

long BrowseBox::NextSelectedRow()
{
    if (m_selIter == m_selected.end() || ++m_selIter == m_selected.end())
        return BROWSER_ENDOFSELECTION;
    return *m_selIter;
}

void BrowseBox::SelectRow(long row, bool select)
{
    if (row < 0 || row >= m_knownRows)
        return;
    // Selecting makes the row current and, in single-select mode, the only selected row.
    // Deselecting leaves the current row as it is. The handler runs even when nothing changed.
    if (select) {
        if (m_mode == BROWSER_SINGLESELECT)
            m_selected.clear();
        m_selected.insert(row);
        m_curRow = row;
    } else {
        m_selected.erase(row);
    }
    m_selIter = m_selected.end();
    Repaint();
    Select();
}

void BrowseBox::SetNoSelection()
{
    // The handler runs only when something was selected.
    if (m_selected.empty())
        return;
    m_selected.clear();
    m_selIter = m_selected.end();
    Repaint();
    Select();
}

void BrowseBox::GoToRow(long row)
{
    if (row < 0 || row >= m_knownRows)
        return;
    m_curRow = row;
    const long visible = std::max(1L, VisibleRows());
    // Scrolls as little as needed. For example, with top row 10 and 5 visible rows, going to row
    // 17 makes 13 the top row.
    if (row < m_topRow)
        ScrollTo(row, m_leftPixel);
    else if (row >= m_topRow + visible)
        ScrollTo(row - visible + 1, m_leftPixel);
    else
        Repaint();
}

// --- Geometry -------------------------------------------------------------------

long BrowseBox::GetDataRowHeight() const
{
    return GetTextHeight() + 2 * CELL_PADDING;
}

long BrowseBox::GetTitleHeight() const
{
    return GetDataRowHeight() + 2;
}

Rectangle BrowseBox::GetDataRectPixel() const
{
    const Size s = GetOutputSizePixel();
    const long bar = m_vScroll->GetSizePixel().width;
    // Right and bottom are inclusive. Hidden scroll bars are sized to zero by UpdateScrollBars, so
    // they take no room here.
    return Rectangle(0, GetTitleHeight(), std::max(0L, s.width - bar) - 1,
                     std::max(0L, s.height - m_hScroll->GetSizePixel().height) - 1);
}

long BrowseBox::VisibleRows() const
{
    const Rectangle data = GetDataRectPixel();
    // Counts only whole rows. For example, a height of 100 with rows of 20 gives 5; a partial last
    // row is still painted but not counted.
    return std::max(0L, (data.bottom - data.top + 1) / GetDataRowHeight());
}

long BrowseBox::FrozenWidth() const
{
    long w = 0;
    for (size_t i = 0; i < m_frozen && i < m_columns.size(); ++i)
        w += m_columns[i].width;
    return w;
}

long BrowseBox::ScrollableWidth() const
{
    long w = 0;
    for (size_t i = m_frozen; i < m_columns.size(); ++i)
        w += m_columns[i].width;
    return w;
}

long BrowseBox::ColumnLeft(size_t pos) const
{
    long x = 0;
    for (size_t i = 0; i < pos; ++i)
        x += m_columns[i].width;
    // Frozen columns sit at fixed positions; the other columns shift left by m_leftPixel.
    if (pos < m_frozen)
        return x;
    x -= m_leftPixel;
    // -1 marks a scrollable column hidden entirely under the frozen block. For example, with
    // frozen width 80 and leftPixel 80, a column at 100 of width 50 lands at 20, ends by 80, and
    // is hidden. A partly covered column is kept, and painting clips it.
    return x + m_columns[pos].width <= FrozenWidth() ? -1 : x;
}

long BrowseBox::GetRowAtYPosPixel(long y) const
{
    if (y < GetTitleHeight())
        return BROWSER_HEADERROW;
    // Can give rows past the known count or below the visible rows; callers check. For example,
    // title height 20, row height 18, top row 0 and y 60 give row 2.
    return m_topRow + (y - GetTitleHeight()) / GetDataRowHeight();
}

uint16_t BrowseBox::GetColumnAtXPosPixel(long x) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const long left = ColumnLeft(i);
        // Skips scrollable columns hidden under the frozen block, and below the frozen width only
        // frozen columns are hit.
        if (left < 0 || (i >= m_frozen && x < FrozenWidth()))
            continue;
        if (x >= left && x < left + m_columns[i].width)
            return m_columns[i].id;
    }
    return BROWSER_INVALIDID;
}

Rectangle BrowseBox::GetFieldRectPixel(long row, uint16_t columnId) const
{
    const uint16_t pos = GetColumnPos(columnId);
    if (pos == BROWSER_APPEND)
        return Rectangle();
    const long left = ColumnLeft(pos);
    // The rectangle is not clipped: a row above the top row gets a top above the data area.
    const long top = GetTitleHeight() + (row - m_topRow) * GetDataRowHeight();
    return Rectangle(left, top, left + m_columns[pos].width - 1, top + GetDataRowHeight() - 1);
}

// Answers a column position, not an id, for the first column whose right edge is within the slop;
// hidden columns are skipped.
long BrowseBox::SizingColumnAt(long x) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const long left = ColumnLeft(i);
        if (left < 0)
            continue;
        const long right = left + m_columns[i].width;
        if (x >= right - SIZING_SLOP && x <= right + SIZING_SLOP)
            return long(i);
    }
    return -1;
}

// --- Painting -------------------------------------------------------------------

void BrowseBox::Repaint()
{
    if (!m_update)
        return;
    // The scroll bars are laid out again first, so the data area matches what gets painted.
    UpdateScrollBars();
    Invalidate();
}

void BrowseBox::InvalidateData()
{
    Repaint();
}

void BrowseBox::Paint(const Rectangle&)
{
    if (!m_update)
        return;
    SetMapMode();
    const Size size = GetOutputSizePixel();
    const Rectangle data = GetDataRectPixel();
    const long rowHeight = GetDataRowHeight();
    const long titleHeight = GetTitleHeight();
    const long frozenWidth = FrozenWidth();
    Font font = GetFont();
    font.SetAlign(ALIGN_TOP);
    font.SetTransparent(true);

    // Columns from right to left of the frozen edge, so frozen ones lie on top.
    std::vector<size_t> order;
    // Scrollable columns are drawn first and frozen ones last, so frozen columns lie on top.
    for (size_t i = m_frozen; i < m_columns.size(); ++i)
        order.push_back(i);
    for (size_t i = 0; i < m_frozen && i < m_columns.size(); ++i)
        order.push_back(i);

    auto clipFor = [&](size_t pos, long top, long bottom) {
        const long left = ColumnLeft(pos);
        Rectangle cell(left, top, left + m_columns[pos].width - 1, bottom);
        // A scrollable cell is clipped to start at the frozen edge, so it never draws over frozen
        // columns.
        if (pos >= m_frozen)
            cell.Intersection(Rectangle(frozenWidth, top, data.right, bottom));
        else
            cell.Intersection(Rectangle(0, top, data.right, bottom));
        return cell;
    };

    // Header.
    SetLineColor();
    SetFillColor(HEADER_BG);
    DrawRect(Rectangle(0, 0, size.width - 1, titleHeight - 1));
    font.SetColor(COL_BLACK);
    SetFont(font);
    for (size_t pos : order) {
        if (ColumnLeft(pos) < 0)
            continue;
        const Rectangle cell = clipFor(pos, 0, titleHeight - 1);
        if (cell.IsEmpty())
            continue;
        SetFillColor(HEADER_BG);
        DrawRect(cell);
        SetClipRegion(cell);
        // The text is clipped to the visible part of its cell.
        DrawText(Point(ColumnLeft(pos) + CELL_PADDING, CELL_PADDING + 1), m_columns[pos].title);
        SetClipRegion();
        SetLineColor(GRID);
        DrawLine(Point(cell.right, 0), Point(cell.right, titleHeight - 1));
        SetLineColor();
    }
    SetLineColor(FROZEN_EDGE);
    DrawLine(Point(0, titleHeight - 1), Point(data.right, titleHeight - 1));

    // Rows.
    const long rows = std::min(GetRowCount(), m_knownRows);
    for (long row = m_topRow; row < rows; ++row) {
        const long top = titleHeight + (row - m_topRow) * rowHeight;
        if (top > data.bottom)
            break;
        // When the host cannot seek a row, painting stops there; PaintField draws the row last
        // sought.
        if (!SeekRow(row))
            break;
        const bool selected = IsRowSelected(row);
        const long bottom = std::min(top + rowHeight - 1, data.bottom);
        SetLineColor();
        SetFillColor(selected ? SELECTED_BG : COL_WHITE);
        DrawRect(Rectangle(0, top, data.right, bottom));
        font.SetColor(selected ? COL_WHITE : COL_BLACK);
        for (size_t pos : order) {
            if (ColumnLeft(pos) < 0)
                continue;
            const Rectangle clip = clipFor(pos, top, bottom);
            if (clip.IsEmpty())
                continue;
            SetFont(font);
            SetFillColor();
            SetLineColor();
            const long left = ColumnLeft(pos);
            SetClipRegion(clip);
            // The field gets its cell's inner rectangle, inset by the padding, while the clip
            // region limits drawing to the visible part of the cell.
            PaintField(*this,
                       Rectangle(left + CELL_PADDING, top + CELL_PADDING,
                                 left + m_columns[pos].width - 1 - CELL_PADDING,
                                 top + rowHeight - 1 - CELL_PADDING),
                       m_columns[pos].id);
            SetClipRegion();
        }
        // The outline of the current row, drawn over its fields, shows only while the box has
        // focus.
        if (row == m_curRow && HasFocus()) {
            SetLineColor(selected ? COL_WHITE : COL_GRAY);
            SetFillColor();
            DrawRect(Rectangle(0, top, data.right, bottom));
        }
    }
    if (m_frozen > 0 && frozenWidth > 0) {
        SetLineColor(FROZEN_EDGE);
        DrawLine(Point(frozenWidth - 1, 0), Point(frozenWidth - 1, data.bottom));
    }
    SetLineColor();
    SetFillColor();
}

void BrowseBox::UpdateScrollBars()
{
    const Size size = GetOutputSizePixel();
    const long bar = 14;
    const long rows = m_knownRows;
    // Decides using the full height below the header. For example, a height of 200, a 22-pixel
    // header and 20-pixel rows fit 8 rows, so a ninth known row brings the vertical bar.
    const bool needV = rows > std::max(1L, (size.height - GetTitleHeight()) / GetDataRowHeight());
    const bool needH = FrozenWidth() + ScrollableWidth() > size.width - (needV ? bar : 0);
    // A bar that is not needed is still positioned but given zero size, so GetDataRectPixel leaves
    // it out.
    m_vScroll->SetPosSizePixel(
        Point(size.width - bar, 0),
        Size(needV ? bar : 0, std::max(0L, size.height - (needH ? bar : 0))));
    m_hScroll->SetPosSizePixel(Point(0, size.height - bar),
                               Size(std::max(0L, size.width - (needV ? bar : 0)), needH ? bar : 0));
    m_vScroll->Show(needV);
    m_hScroll->Show(needH);
    const long visible = std::max(1L, VisibleRows());
    // With the visible size set, the highest thumb position is the row count minus the visible
    // rows, which matches ScrollTo's limit.
    m_vScroll->SetRange(0, std::max(0L, rows));
    m_vScroll->SetVisibleSize(visible);
    m_vScroll->SetPageSize(visible);
    m_vScroll->SetLineSize(1);
    m_vScroll->SetThumbPos(m_topRow);
    const long room = std::max(1L, GetDataRectPixel().GetWidth() - FrozenWidth());
    m_hScroll->SetRange(0, ScrollableWidth());
    m_hScroll->SetVisibleSize(room);
    m_hScroll->SetPageSize(room);
    // 16 pixels per line, the same step as the arrow keys.
    m_hScroll->SetLineSize(16);
    m_hScroll->SetThumbPos(m_leftPixel);
}

void BrowseBox::ScrollTo(long topRow, long leftPixel)
{
    // For example, 20 known rows with 5 visible allow top rows 0 to 15.
    const long maxTop = std::max(0L, m_knownRows - std::max(1L, VisibleRows()));
    m_topRow = std::clamp(topRow, 0L, maxTop);
    const long room = GetDataRectPixel().GetWidth() - FrozenWidth();
    // Scrolling stops once the last scrollable column reaches the right edge of the data area.
    m_leftPixel = std::clamp(leftPixel, 0L, std::max(0L, ScrollableWidth() - room));
    CheckColumns();
    Repaint();
}

long BrowseBox::ScrollHdl(ScrollBar* bar)
{
    if (bar == m_vScroll.get())
        ScrollTo(bar->GetThumbPos(), m_leftPixel);
    else
        ScrollTo(m_topRow, bar->GetThumbPos());
    return 0;
}

void BrowseBox::Resize()
{
    // Clamps the scroll positions again for the new size.
    ScrollTo(m_topRow, m_leftPixel);
}

// --- Input ------------------------------------------------------------------------

void BrowseBox::ClickRow(long row, const MouseEvent& ev)
{
    const bool multi = m_mode != BROWSER_SINGLESELECT;
    // Shift with an anchor selects the range from the anchor to the row; with Mod1 as well, the
    // range is added to the selection instead of replacing it. For example, anchor 3 and a
    // shift-click on 6 give {3, 4, 5, 6}. The anchor stays put.
    if (multi && ev.IsShift() && m_anchorRow >= 0) {
        if (!ev.IsMod1())
            m_selected.clear();
        for (long r = std::min(m_anchorRow, row); r <= std::max(m_anchorRow, row); ++r)
            m_selected.insert(r);
    } else if (multi && ev.IsMod1()) {
        if (!m_selected.erase(row))
            m_selected.insert(row);
        m_anchorRow = row;
    } else {
        m_selected = {row};
        m_anchorRow = row;
    }
    m_selIter = m_selected.end();
    m_curRow = row;
    Repaint();
    Select();
}

void BrowseBox::MouseButtonDown(const MouseEvent& ev)
{
    // Any button takes the focus, but only the left button selects or resizes.
    GrabFocus();
    const Point p = ev.GetPosPixel();
    if (!ev.IsLeft())
        return;
    const long row = GetRowAtYPosPixel(p.y);
    if (row == BROWSER_HEADERROW) {
        const long sizing = SizingColumnAt(p.x);
        if (sizing >= 0 && ev.GetClicks() == 1) {
            m_sizing = sizing;
            m_sizingStartX = p.x;
            m_sizingStartWidth = m_columns[size_t(sizing)].width;
            // Capturing the mouse keeps drag moves coming even when the pointer leaves the box.
            CaptureMouse();
        }
        return;
    }
    // Double clicks, and clicks below the last known row, leave the selection alone.
    if (row < m_knownRows && ev.GetClicks() == 1)
        ClickRow(row, ev);
}

void BrowseBox::MouseMove(const MouseEvent& ev)
{
    const Point p = ev.GetPosPixel();
    if (m_sizing >= 0) {
        // The new width is the start width plus the drag distance. For example, starting at 80
        // wide at x 200 and moving to x 170 gives 50; it never drops below 6.
        m_columns[size_t(m_sizing)].width =
            std::max(MIN_COLUMN, m_sizingStartWidth + p.x - m_sizingStartX);
        Repaint();
        return;
    }
    const bool onEdge = GetRowAtYPosPixel(p.y) == BROWSER_HEADERROW && SizingColumnAt(p.x) >= 0;
    SetPointer(onEdge ? POINTER_HSPLIT : POINTER_ARROW);
}

void BrowseBox::MouseButtonUp(const MouseEvent&)
{
    if (m_sizing < 0)
        return;
    const uint16_t id = m_columns[size_t(m_sizing)].id;
    m_sizing = -1;
    ReleaseMouse();
    // Called once when the drag ends, not on each move.
    ColumnResized(id);
}

void BrowseBox::KeyInput(const KeyEvent& ev)
{
    const uint16_t code = ev.GetKeyCode().GetCode();
    // A page is one row less than the visible rows, so one row stays in view.
    const long page = std::max(1L, VisibleRows() - 1);
    long row = m_curRow;
    switch (code) {
    case KEY_UP: row = m_curRow - 1; break;
    case KEY_DOWN: row = m_curRow + 1; break;
    case KEY_PAGEUP: row = m_curRow - page; break;
    case KEY_PAGEDOWN: row = m_curRow + page; break;
    case KEY_HOME: row = 0; break;
    case KEY_END: row = m_knownRows - 1; break;
    case KEY_LEFT: ScrollTo(m_topRow, m_leftPixel - 16); return;
    case KEY_RIGHT: ScrollTo(m_topRow, m_leftPixel + 16); return;
    default: Window::KeyInput(ev); return;
    }
    if (m_knownRows == 0)
        return;
    // With no current row (-1), Up clamps to row 0 and Down goes to row 0.
    row = std::clamp(row, 0L, m_knownRows - 1);
    GoToRow(row);
    // The move then acts as a left click carrying the key's shift, so shift plus an arrow extends
    // the range from the anchor, while a plain arrow selects only the new row.
    MouseEvent click(Point(), 1, MOUSE_LEFT, ev.GetKeyCode().GetModifier() & KEY_SHIFT);
    ClickRow(row, click);
}

void BrowseBox::Command(const CommandEvent& ev)
{
    if (ev.GetCommand() == COMMAND_WHEEL) {
        // Each wheel step moves three rows, and a positive delta scrolls toward the top.
        ScrollTo(m_topRow - ev.GetWheelDelta() * 3, m_leftPixel);
        return;
    }
    Window::Command(ev);
}

} // namespace qk
