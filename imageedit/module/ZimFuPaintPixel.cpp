// ZimFuPaintPixel: brush offsets by shape, stamps and the gap closing of
// the diagonal brushes.
#include "imageedit/module/ZimFuPaintPixel.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimView.h"

#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimFuPaintPixel::ZimFuPaintPixel(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                                 ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuPaint(viewShell, window, view, doc, request)
{
    GetAttributes();
}

ZimFuPaintPixel::~ZimFuPaintPixel() = default;

void ZimFuPaintPixel::GetAttributes()
{
    ZimFuPaint::GetAttributes();
    m_lineWidth = 1;
    m_brushSize = 1;
    if (m_view)
        if (const auto* s =
                ZfxItemCast<ZfxUInt16Item>(&m_view->GetAttributes().Get(ZIM_ITEM_PIXEL_SIZE)))
            m_brushSize = s->GetValue();
    m_offset1 = m_offset2 = Point();
    // Sizes below 2 keep zero offsets, and DrawLineSegment then stamps a single pixel.
    if (m_brushSize < 2)
        return;
    const long h = m_brushSize / 2;
    // Even sizes move the start one pixel inward so the span still covers brushSize pixels: size 4
    // gives -1..2, size 5 gives -2..2.
    const bool even = m_brushSize % 2 == 0;
    switch (GetSlotId()) {
    case SID_ZIM_PIXEL_VERT:
        m_offset1 = Point(0, even ? -h + 1 : -h);
        m_offset2 = Point(0, h);
        break;
    case SID_ZIM_PIXEL_HORZ:
        m_offset1 = Point(even ? -h + 1 : -h, 0);
        m_offset2 = Point(h, 0);
        break;
    // The right diagonal runs from top right to bottom left: size 4 gives (2,-2) to (-1,1).
    case SID_ZIM_PIXEL_RIGHT:
        m_offset1 = Point(h, -h);
        m_offset2 = even ? Point(-h + 1, h - 1) : Point(-h, h);
        break;
    default: // round, square, left diagonal and the toolbar command
        m_offset1 = even ? Point(-h + 1, -h + 1) : Point(-h, -h);
        m_offset2 = Point(h, h);
        break;
    }
}

void ZimFuPaintPixel::PrepareOutDev(XOutputDevice* device)
{
    const Color c = m_right ? m_back : m_fore;
    // Both colours are the chosen one, so the outline and any fill of a stamp match.
    InitXOut(device, c, c, 1, true);
}

void ZimFuPaintPixel::DrawLineSegment(OutputDevice* device, Point p)
{
    if (!device)
        return;
    if (m_brushSize <= 1) {
        device->DrawPixel(p, device->GetLineColor());
        return;
    }
    // a and b are the stamp's opposite corners for round and square, or the ends of its line for
    // the other shapes.
    const Point a(p.x + m_offset1.x, p.y + m_offset1.y);
    const Point b(p.x + m_offset2.x, p.y + m_offset2.y);
    const uint16_t slot = GetSlotId();
    switch (slot) {
    case SID_ZIM_PIXEL_ROUND:
    case SID_ZIM_TOOLBAR_PIXEL: device->DrawEllipse(Rectangle(a.x, a.y, b.x, b.y)); return;
    case SID_ZIM_PIXEL_SQUARE: device->DrawRect(Rectangle(a.x, a.y, b.x, b.y)); return;
    default: break;
    }
    device->DrawLine(a, b);
    // Only the diagonal shapes go on to track the last stamp; the others return before m_lastBrush
    // is set.
    if (slot != SID_ZIM_PIXEL_RIGHT && slot != SID_ZIM_PIXEL_LEFT)
        return;
    // A diagonal step leaves a gap between two diagonal stamps.
    if (m_lastBrush.x != NO_POINT) {
        const long sx = p.x - m_lastBrush.x;
        const long sy = p.y - m_lastBrush.y;
        // For a one-pixel diagonal step along the brush, a second line shifted by one pixel fills
        // the holes between the two stamps; other steps add nothing.
        if (slot == SID_ZIM_PIXEL_RIGHT && sx == 1 && sy == 1)
            device->DrawLine(Point(a.x, a.y - 1), Point(b.x - 1, b.y));
        else if (slot == SID_ZIM_PIXEL_RIGHT && sx == -1 && sy == -1)
            device->DrawLine(Point(a.x + 1, a.y), Point(b.x - 1, b.y + 1));
        else if (slot == SID_ZIM_PIXEL_LEFT && sx == -1 && sy == 1)
            device->DrawLine(Point(a.x + 1, a.y), Point(b.x, b.y - 1));
        else if (slot == SID_ZIM_PIXEL_LEFT && sx == 1 && sy == -1)
            device->DrawLine(Point(a.x, a.y + 1), Point(b.x - 1, b.y));
    }
    m_lastBrush = p;
}

bool ZimFuPaintPixel::InitPaint(XOutputDevice* device)
{
    // A new stroke has no previous stamp, so its first stamp gets no gap line.
    m_lastBrush = Point(NO_POINT, NO_POINT);
    DrawLineSegment(&device->GetOutDev(), m_curPoint);
    return true;
}

bool ZimFuPaintPixel::NextPaint(XOutputDevice* device)
{
    // Later moves draw from the current point to the previous one through the base class's
    // DrawLine.
    DrawLine(&device->GetOutDev(), m_curPoint, m_prevPoint);
    return true;
}

} // namespace zim
