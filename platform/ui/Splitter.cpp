// Splitter: dragging the bar and reporting the new split position.
#include "platform/ui/Splitter.h"

#include <algorithm>

namespace qk {

// The pointer shape follows the drag axis the style chose, so the user sees which way the bar
// moves.
Splitter::Splitter(Window* parent, WinBits style)
    : Window(parent, style), m_horizontal((style & WB_VERT) == 0)
{
    SetBackground(COL_LIGHTGRAY);
    SetPointer(m_horizontal ? POINTER_HSPLIT : POINTER_VSPLIT);
}

Splitter::~Splitter() = default;

long Splitter::ParentPos(const MouseEvent& ev) const
{
    const Point p = GetPosPixel();
    // The event's position is relative to the bar, so adding the bar's own position gives the
    // parent's pixels: a bar at x 200 clicked at x 3 gives 203.
    return m_horizontal ? p.x + ev.GetPosPixel().x : p.y + ev.GetPosPixel().y;
}

void Splitter::EndSplit(long pos)
{
    // An empty drag rectangle leaves the position as given; with left 100 and right 400, a release
    // at 450 becomes 400.
    if (!m_dragRect.IsEmpty())
        pos = m_horizontal ? std::clamp(pos, m_dragRect.left, m_dragRect.right)
                           : std::clamp(pos, m_dragRect.top, m_dragRect.bottom);
    m_splitPos = pos;
    // The position is stored first so the handler can read it with GetSplitPosPixel.
    m_splitHdl.Call(this);
}

void Splitter::MouseButtonDown(const MouseEvent&)
{
    m_dragging = true;
    // Capture keeps moves and the release coming to the bar after the pointer leaves it.
    CaptureMouse();
}

void Splitter::MouseMove(const MouseEvent& ev)
{
    if (!m_dragging)
        return;
    const Point p = GetPosPixel();
    const long pos = ParentPos(ev);
    SetPosPixel(m_horizontal ? Point(pos, p.y) : Point(p.x, pos));
}

void Splitter::MouseButtonUp(const MouseEvent& ev)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    ReleaseMouse();
    EndSplit(ParentPos(ev));
}

void Splitter::Paint(const Rectangle&)
{
    const Size s = GetOutputSizePixel();
    SetLineColor(Color(0x80, 0x80, 0x80));
    SetFillColor(COL_LIGHTGRAY);
    DrawRect(Rectangle(Point(), s));
}

} // namespace qk
