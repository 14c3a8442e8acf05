// ZimFuPaintLine: the line's attributes and shape.
#include "imageedit/module/ZimFuPaintLine.h"

namespace zim {

using namespace qk;

ZimFuPaintLine::ZimFuPaintLine(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                               ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuPaint(viewShell, window, view, doc, request)
{
    // The line is merged into the picture when the button is released.
    m_flushOnRelease = true;
    GetAttributes();
}

ZimFuPaintLine::~ZimFuPaintLine() = default;

void ZimFuPaintLine::PrepareOutDev(XOutputDevice* device)
{
    // The right button draws in the background colour.
    InitXOut(device, m_right ? m_back : m_fore, m_back, m_lineWidth, false);
}

bool ZimFuPaintLine::NextPaint(XOutputDevice* device)
{
    // Each step draws the whole line again from the press point, so only the press point and the
    // current point matter.
    device->DrawPolyLine({m_pressPoint, m_curPoint});
    return true;
}

} // namespace zim
