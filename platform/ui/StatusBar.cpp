// StatusBar: fields packed against the right edge, free text on the left,
// all drawn into the window's backing store in pixels.
//
// Invariant: the fields' rectangles follow from their order, widths and
// offsets alone (right-aligned, each after its gap), so GetItemRect and
// Paint always agree.
#include "platform/ui/StatusBar.h"

#include "platform/ui/Application.h"

#include <algorithm>

namespace qk {

namespace {
constexpr long BORDER = 2; // frame and inner margin around texts, pixels
} // namespace

StatusBar::StatusBar(Window* parent, WinBits style) : Window(parent, style)
{
    SetBackground(Color(0xE8E8E8));
    // The application font, whose height is in points, in this bar's pixels.
    Font f = Application::GetAppFont();
    // Points become pixels at 96 per inch, with integer division: a 9-point font gets a height of
    // 12 pixels.
    f.SetSize(Size(0, f.GetSize().height * 96 / 72));
    // With top alignment the points given to DrawText in Paint are the tops of the texts, which
    // the vertical centring there relies on.
    f.SetAlign(ALIGN_TOP);
    SetFont(f);
}

void StatusBar::InsertItem(uint16_t id, long width, StatusBarItemBits bits, long offset,
                           uint16_t pos)
{
    // Id 0 and an id already present are ignored; 0 is also what GetItemId answers past the end.
    if (id == 0 || Find(id))
        return;
    // Any position past the end, STATUSBAR_APPEND included, appends; a negative width or offset is
    // stored as 0.
    const size_t at = pos >= m_items.size() ? m_items.size() : pos;
    m_items.insert(m_items.begin() + long(at),
                   Item{id, std::max(0L, width), std::max(0L, offset), bits, String()});
    Invalidate();
}

void StatusBar::RemoveItem(uint16_t id)
{
    // An absent id leaves the list unchanged, though the bar is still repainted.
    std::erase_if(m_items, [id](const Item& i) { return i.id == id; });
    Invalidate();
}

void StatusBar::Clear()
{
    m_items.clear();
    Invalidate();
}

uint16_t StatusBar::GetItemId(uint16_t pos) const
{
    return pos < m_items.size() ? m_items[pos].id : 0;
}

uint16_t StatusBar::GetItemPos(uint16_t id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return uint16_t(i);
    return STATUSBAR_ITEM_NOTFOUND;
}

const StatusBar::Item* StatusBar::Find(uint16_t id) const
{
    const uint16_t pos = GetItemPos(id);
    return pos == STATUSBAR_ITEM_NOTFOUND ? nullptr : &m_items[pos];
}

StatusBarItemBits StatusBar::GetItemBits(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->bits : 0;
}

Rectangle StatusBar::GetItemRect(uint16_t id) const
{
    const Size out = GetOutputSizePixel();
    // Fields are packed against the right edge: with an output 300 wide and two fields of offset 5
    // and width 50, the total is 110, so x starts at 190, the first field covers 195 to 245 and
    // the second 250 to 300.
    long total = 0;
    for (const Item& i : m_items)
        total += i.offset + i.width;
    long x = out.width - total;
    for (const Item& i : m_items) {
        x += i.offset;
        if (i.id == id)
            return Rectangle(Point(x, BORDER), Size(i.width, out.height - 2 * BORDER));
        x += i.width;
    }
    // An unknown id gives an empty rectangle.
    return {};
}

void StatusBar::SetItemText(uint16_t id, const String& text)
{
    const uint16_t pos = GetItemPos(id);
    if (pos == STATUSBAR_ITEM_NOTFOUND)
        return;
    m_items[pos].text = text;
    Invalidate();
}

String StatusBar::GetItemText(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->text : String();
}

void StatusBar::SetText(const String& text)
{
    m_text = text;
    Invalidate();
}

Size StatusBar::CalcWindowSizePixel() const
{
    // A line of text in pixels plus BORDER twice above and twice below: a 12-pixel line gives 20;
    // the width stays the current one.
    return {GetOutputSizePixel().width, LogicToPixel(Size(0, GetTextHeight())).height + 4 * BORDER};
}

void StatusBar::Paint(const Rectangle&)
{
    const bool mapWas = IsMapModeEnabled();
    // Map mode is off while drawing so the pixel rectangles from GetItemRect are used as pixels;
    // the earlier setting is restored at the end.
    EnableMapMode(false);
    const Size out = GetOutputSizePixel();
    const long textH = GetTextHeight();
    SetTextColor(COL_BLACK);
    DrawText(Point(BORDER * 2, (out.height - textH) / 2), m_text);
    for (const Item& i : m_items) {
        const Rectangle r = GetItemRect(i.id);
        if (r.IsEmpty())
            continue;
        // SIB_FLAT wins over SIB_IN and SIB_OUT, a field with neither gets no frame, and SIB_IN
        // wins when both are set.
        if (!(i.bits & SIB_FLAT) && (i.bits & (SIB_IN | SIB_OUT))) {
            SetFillColor();
            SetLineColor(Color((i.bits & SIB_IN) ? 0x808080 : 0xFFFFFF));
            DrawRect(r);
        }
        if (i.bits & SIB_USERDRAW) {
            // A user-drawn field gets its frame first, then the whole field rectangle in pixels;
            // its text is not drawn.
            UserDrawEvent ev{this, r, i.id};
            UserDraw(ev);
            continue;
        }
        const long w = GetTextWidth(i.text);
        long x = r.left + BORDER;
        // SIB_RIGHT is checked before SIB_CENTER; any other field, SIB_LEFT included, starts
        // BORDER in from its left edge.
        if (i.bits & SIB_RIGHT)
            x = r.right - BORDER - w;
        else if (i.bits & SIB_CENTER)
            x = r.left + (r.GetWidth() - w) / 2;
        DrawText(Point(x, r.top + (r.GetHeight() - textH) / 2), i.text);
    }
    EnableMapMode(mapWas);
}

void StatusBar::UserDraw(const UserDrawEvent&) {}

} // namespace qk
