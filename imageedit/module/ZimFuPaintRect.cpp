// ZimFuPaintRect: the rectangle's attributes and shape.
#include "imageedit/module/ZimFuPaintRect.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimView.h"

#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimFuPaintRect::ZimFuPaintRect(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                               ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuPaint(viewShell, window, view, doc, request)
{
    // The rectangle is merged into the picture when the button is released.
    m_flushOnRelease = true;
    GetAttributes();
}

ZimFuPaintRect::~ZimFuPaintRect() = default;

void ZimFuPaintRect::GetAttributes()
{
    ZimFuPaint::GetAttributes();
    // The rounding keeps its earlier value, 0 at first, when the view has no rounding item.
    if (m_view)
        if (const auto* r =
                ZfxItemCast<ZfxUInt16Item>(&m_view->GetAttributes().Get(ZIM_ITEM_LINE_ROUND)))
            m_rounding = r->GetValue();
}

void ZimFuPaintRect::PrepareOutDev(XOutputDevice* device)
{
    // The outlined rectangle takes its line colour from the pressed button and clears the last
    // flag; the filled one always passes foreground and background with the flag set.
    if (GetSlotId() == SID_ZIM_PAINT_RECT_NULL)
        InitXOut(device, m_right ? m_back : m_fore, m_back, m_lineWidth, false);
    else
        InitXOut(device, m_fore, m_back, m_lineWidth, true);
}

bool ZimFuPaintRect::NextPaint(XOutputDevice* device)
{
    // The same rounding is passed for both corner radii; 0 gives square corners.
    device->DrawRect(m_strokeRect, m_rounding, m_rounding);
    return true;
}

} // namespace zim
