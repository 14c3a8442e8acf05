// Cell and TableRow: a laid-out table row (the lines of each cell side by
// side) and the column template a table's rows are made from. All lengths
// are the layout's logical units; a cell's lines use x relative to the
// cell (its left edge is nRight - nWidth).
#pragma once

#include "help/parser/LineList.h"
#include "platform/tools/Export.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

struct QK_EXPORT Cell {
    // Border bits; BORDER_ALL is the four plus 16, the grid of a table.
    static constexpr uint8_t BORDER_TOP = 1, BORDER_BOTTOM = 2, BORDER_LEFT = 4, BORDER_RIGHT = 8;
    static constexpr uint8_t BORDER_ALL = 31;

    explicit Cell(long width) : nWidth(width), nRight(width) {}
    // Copies the numbers; the copy starts without lines.
    Cell(const Cell& other) : nWidth(other.nWidth), nRight(other.nRight), nBorders(other.nBorders)
    {
    }
    Cell& operator=(const Cell&) = delete;

    long nWidth;
    long nRight; // x of the right edge
    LineList aLines;
    uint8_t nBorders = 0;
};

class QK_EXPORT TableRow {
public:
    TableRow() = default;
    TableRow(const TableRow&) = delete;
    TableRow& operator=(const TableRow&) = delete;

    [[nodiscard]] size_t Count() const { return m_cells.size(); }
    [[nodiscard]] Cell* GetObject(size_t pos) const
    {
        return pos < m_cells.size() ? m_cells[pos].get() : nullptr;
    }
    [[nodiscard]] Cell* Last() const { return m_cells.empty() ? nullptr : m_cells.back().get(); }
    // Appends a copy of `cell` and answers it.
    Cell* InsertCell(const Cell& cell)
    {
        m_cells.push_back(std::make_unique<Cell>(cell));
        return m_cells.back().get();
    }
    void Reset() { m_cells.clear(); }
    // The highest cell (sum of its line heights); 0 without cells.
    [[nodiscard]] long GetHeight() const
    {
        long h = 0;
        for (const auto& c : m_cells)
            h = std::max(h, c->aLines.GetHeight());
        return h;
    }
    // The sum of the cell widths.
    [[nodiscard]] long GetWidth() const
    {
        long w = 0;
        for (const auto& c : m_cells)
            w += c->nWidth;
        return w;
    }

    uint8_t bRelWidths = 0; // the columns were given relative widths

private:
    std::vector<std::unique_ptr<Cell>> m_cells;
};

} // namespace qk
