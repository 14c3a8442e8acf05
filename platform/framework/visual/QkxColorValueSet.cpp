// QkxColorValueSet: fields laid out row by row from the top left; the picked
// field gets a dark frame.
#include "platform/framework/visual/QkxColorValueSet.h"

#include <algorithm>

namespace qk {

QkxColorValueSet::QkxColorValueSet(Window* parent, WinBits style)
    : Window(parent, style), m_table(std::make_shared<QkxColorTable>())
{
    SetBackground(Color(0xF0F0F0));
}

void QkxColorValueSet::SetColorTable(std::shared_ptr<const QkxColorTable> table)
{
    // A null table is replaced by an empty one so m_table is never null; the selection is cleared
    // because its position may not exist in the new table.
    m_table = table ? std::move(table) : std::make_shared<QkxColorTable>();
    m_selected = -1;
    Invalidate();
}

void QkxColorValueSet::SetColCount(uint16_t columns)
{
    m_columns = std::max<uint16_t>(columns, 1);
    Invalidate();
}

Size QkxColorValueSet::CalcWindowSizePixel(uint16_t columns) const
{
    columns = std::max<uint16_t>(columns, 1);
    // Rows are rounded up: 10 colours in 4 columns give 3 rows and 66 by 50 pixels, the extra 2
    // being the 1-pixel margins on both sides; an empty table still gets one row.
    const long rows = long((m_table->Count() + columns - 1) / columns);
    return {columns * FIELD + 2, std::max(1L, rows) * FIELD + 2};
}

long QkxColorValueSet::GetItemAt(Point p) const
{
    if (p.x < 1 || p.y < 1)
        return -1;
    // The 1-pixel margin is taken off before dividing: point (18, 1) gives column 17 / 16 = 1, row
    // 0, position 1.
    const long col = (p.x - 1) / FIELD, row = (p.y - 1) / FIELD;
    if (col >= m_columns)
        return -1;
    const long pos = row * m_columns + col;
    // Positions past the last colour, in a partly filled last row, give -1.
    return pos < long(m_table->Count()) ? pos : -1;
}

Color QkxColorValueSet::GetSelectColor() const
{
    const QkxColorEntry* e = m_selected >= 0 ? m_table->Get(size_t(m_selected)) : nullptr;
    return e ? e->color : COL_BLACK;
}

void QkxColorValueSet::SelectItem(long pos)
{
    m_selected = pos >= 0 && pos < long(m_table->Count()) ? pos : -1;
    Invalidate();
}

void QkxColorValueSet::Paint(const Rectangle&)
{
    const bool mapWas = IsMapModeEnabled();
    // Map mode is switched off so the field rectangles are in pixels, and its earlier setting is
    // restored afterwards.
    EnableMapMode(false);
    for (size_t i = 0; i < m_table->Count(); ++i) {
        const long col = long(i % m_columns), row = long(i / m_columns);
        const Rectangle r(Point(1 + col * FIELD, 1 + row * FIELD), Size(FIELD - 1, FIELD - 1));
        SetLineColor(long(i) == m_selected ? COL_BLACK : Color(0x909090));
        SetFillColor(m_table->Get(i)->color);
        DrawRect(r);
    }
    EnableMapMode(mapWas);
}

void QkxColorValueSet::MouseButtonDown(const MouseEvent& event)
{
    const long pos = GetItemAt(event.GetPosPixel());
    if (pos < 0)
        return;
    // The button is recorded before the handler runs, so the handler can read IsSecondaryPick for
    // this pick.
    m_secondary = event.IsRight();
    SelectItem(pos);
    CallHdl(m_selectHdl, this);
}

} // namespace qk
