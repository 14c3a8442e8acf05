// BrowseBox: a table whose rows its owner supplies on demand (row count,
// seek to a row, paint one cell), with a header of data columns, frozen
// columns on the left, row selection and scrolling.
#pragma once

#include "platform/graphics/Rectangle.h"
#include "platform/tools/String.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace qk {

class ScrollBar;

// Selection modes: one row at a time, or several (click with Mod1 or Shift).
inline constexpr uint16_t BROWSER_SINGLESELECT = 8;
inline constexpr uint16_t BROWSER_MULTISELECT = 10;
// A position that appends a column; "no column" for positions and ids.
inline constexpr uint16_t BROWSER_APPEND = 0xFFFF;
inline constexpr uint16_t BROWSER_INVALIDID = 0;
// Row answers: the header, and nothing (below the last row).
inline constexpr long BROWSER_HEADERROW = -1;
inline constexpr long BROWSER_ENDOFSELECTION = -1;

class BrowseBox : public Window {
public:
    BrowseBox(Window* parent, WinBits style = 0, uint16_t mode = BROWSER_MULTISELECT);
    ~BrowseBox() override;

    // --- What the owner supplies --------------------------------------
    [[nodiscard]] virtual long GetRowCount() const = 0;
    // Makes `row` the row the next PaintField calls paint; false when there
    // is no such row.
    virtual bool SeekRow(long row) = 0;
    // Paints the cell of column `columnId` of the sought row into `rect`
    // (pixels of `dev`).
    virtual void PaintField(OutputDevice& dev, const Rectangle& rect, uint16_t columnId) = 0;
    // The selection changed (by the user or in code).
    virtual void Select() {}
    // The user changed the width of a column.
    virtual void ColumnResized(uint16_t columnId) { (void)columnId; }

    // --- Columns ------------------------------------------------------
    // Inserts a column before position `pos` (0-based; BROWSER_APPEND: at
    // the end). Ids are non-zero and unique.
    void InsertDataColumn(uint16_t id, const String& title, long widthPixel,
                          uint16_t pos = BROWSER_APPEND);
    void RemoveColumns();
    // Frozen columns stay on the left when the others scroll across; a
    // column is frozen only together with every column before it.
    void FreezeColumn(uint16_t id, bool freeze = true);
    [[nodiscard]] uint16_t GetFrozenCount() const { return m_frozen; }
    [[nodiscard]] uint16_t ColCount() const { return uint16_t(m_columns.size()); }
    [[nodiscard]] uint16_t GetColumnId(uint16_t pos) const;
    [[nodiscard]] uint16_t GetColumnPos(uint16_t id) const; // BROWSER_APPEND when absent
    [[nodiscard]] long GetColumnWidth(uint16_t id) const;
    void SetColumnWidth(uint16_t id, long widthPixel);
    [[nodiscard]] String GetColumnTitle(uint16_t id) const;

    // --- Rows -----------------------------------------------------------
    // Tell the box that rows were inserted, removed or changed in the
    // owner's data (selections move with their rows).
    void RowInserted(long row, long count = 1);
    void RowRemoved(long row, long count = 1);
    void RowModified(long row);
    // Forgets every row (after the owner emptied its data).
    void Clear();
    // With updating off nothing is repainted until it is switched on again.
    void SetUpdateMode(bool update);
    [[nodiscard]] bool GetUpdateMode() const { return m_update; }

    // --- Selection --------------------------------------------------------
    void SetSelectionMode(uint16_t mode);
    [[nodiscard]] uint16_t GetSelectionMode() const { return m_mode; }
    [[nodiscard]] long GetSelectRowCount() const { return long(m_selected.size()); }
    // Selected rows in ascending order; BROWSER_ENDOFSELECTION after the last.
    long FirstSelectedRow();
    long NextSelectedRow();
    [[nodiscard]] bool IsRowSelected(long row) const { return m_selected.count(row) != 0; }
    // In single mode selecting a row deselects the others.
    void SelectRow(long row, bool select = true);
    void SetNoSelection();
    [[nodiscard]] long GetCurRow() const { return m_curRow; }
    // Makes `row` current and scrolls it into view.
    void GoToRow(long row);

    // --- Geometry (pixels of the box) -------------------------------------
    [[nodiscard]] long GetTitleHeight() const;
    [[nodiscard]] long GetDataRowHeight() const;
    // The row at height y: BROWSER_HEADERROW in the header, GetRowCount()
    // or more below the last row.
    [[nodiscard]] long GetRowAtYPosPixel(long y) const;
    // The id of the column at x, BROWSER_INVALIDID where there is none.
    [[nodiscard]] uint16_t GetColumnAtXPosPixel(long x) const;
    [[nodiscard]] Rectangle GetFieldRectPixel(long row, uint16_t columnId) const;
    // The area of the rows (below the header, left of the scroll bar).
    [[nodiscard]] Rectangle GetDataRectPixel() const;
    [[nodiscard]] long GetTopRow() const { return m_topRow; }
    // Repaints the rows (after the owner changed what they show).
    void InvalidateData();

    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& ev) override;
    void MouseButtonUp(const MouseEvent& ev) override;
    void MouseMove(const MouseEvent& ev) override;
    void KeyInput(const KeyEvent& ev) override;
    void Command(const CommandEvent& ev) override;
    void Resize() override;

private:
    // Check invariants 1 and 2 of the source (debug and sanitizer builds).
    void CheckRows() const;
    void CheckColumns() const;
    struct Column {
        uint16_t id;
        String title;
        long width;
    };

    [[nodiscard]] long VisibleRows() const;
    [[nodiscard]] long ColumnLeft(size_t pos) const; // x of column `pos`, scrolled; -1 if hidden
    [[nodiscard]] long FrozenWidth() const;
    [[nodiscard]] long ScrollableWidth() const;
    // The column whose right edge is within a few pixels of x (for sizing).
    [[nodiscard]] long SizingColumnAt(long x) const;
    void ClickRow(long row, const MouseEvent& ev);
    void ScrollTo(long topRow, long leftPixel);
    void UpdateScrollBars();
    void Repaint();
    long ScrollHdl(ScrollBar* bar);

    std::vector<Column> m_columns;
    uint16_t m_frozen = 0;
    uint16_t m_mode;
    std::set<long> m_selected;
    std::set<long>::const_iterator m_selIter;
    long m_curRow = -1;
    long m_anchorRow = -1;
    long m_topRow = 0;
    long m_leftPixel = 0; // horizontal scroll of the unfrozen columns
    long m_knownRows = 0; // the row count the box was last told about
    bool m_update = true;
    long m_sizing = -1; // position of the column being sized by the mouse
    long m_sizingStartX = 0;
    long m_sizingStartWidth = 0;
    std::unique_ptr<ScrollBar> m_vScroll;
    std::unique_ptr<ScrollBar> m_hScroll;
};

} // namespace qk
