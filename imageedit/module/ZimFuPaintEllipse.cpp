// ZimFuPaintEllipse: the ellipse's attributes and shape.
#include "imageedit/module/ZimFuPaintEllipse.h"

#include "imageedit/module/ZimIds.h"

namespace zim {

using namespace qk;

ZimFuPaintEllipse::ZimFuPaintEllipse(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                                     ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuPaint(viewShell, window, view, doc, request)
{
    // The shape is merged into the picture when the button is released.
    m_flushOnRelease = true;
    GetAttributes();
}

ZimFuPaintEllipse::~ZimFuPaintEllipse() = default;

void ZimFuPaintEllipse::PrepareOutDev(XOutputDevice* device)
{
    // The outlined ellipse takes its line colour from the pressed button; the filled one always
    // passes foreground and background and sets the last flag.
    if (GetSlotId() == SID_ZIM_PAINT_CIRCLE_NULL)
        InitXOut(device, m_right ? m_back : m_fore, m_back, m_lineWidth, false);
    else
        InitXOut(device, m_fore, m_back, m_lineWidth, true);
}

bool ZimFuPaintEllipse::NextPaint(XOutputDevice* device)
{
    const Rectangle& r = m_strokeRect;
    // An empty rectangle draws nothing but still reports success.
    if (r.IsEmpty())
        return true;
    // The centre is the midpoint of each side: left 10 and right 20 give x 15.
    const Point centre(r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
    device->DrawEllipse(centre, r.GetWidth() / 2, r.GetHeight() / 2);
    return true;
}

} // namespace zim
