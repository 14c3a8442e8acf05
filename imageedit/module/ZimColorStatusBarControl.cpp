// ZimColorStatusBarControl: the colour pair and its drawing.
#include "imageedit/module/ZimColorStatusBarControl.h"

#include "imageedit/module/ZimColorItem.h"

#include "platform/framework/ZfxModule.h"
#include "platform/ui/StatusBar.h"

namespace zim {

using namespace qk;

ZimColorStatusBarControl::~ZimColorStatusBarControl() = default;

void ZimColorStatusBarControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    // Registered with ZimColorItem as its state type.
    module.RegisterStatusBarControl({&CreateImpl, &ZimColorItem::TYPE, slot});
}

std::unique_ptr<ZfxStatusBarControl>
ZimColorStatusBarControl::CreateImpl(uint16_t slot, StatusBar& bar, ZfxBindings& bindings)
{
    return std::make_unique<ZimColorStatusBarControl>(slot, bar, bindings);
}

// The state argument is ignored. A disabled or unset state leaves the last colours in place,
// because only a ZimColorItem changes them.
void ZimColorStatusBarControl::StateChanged(uint16_t slot, uint16_t, const ZfxPoolItem* item)
{
    const auto* colors = item && item->IsA(ZimColorItem::StaticType())
                             ? static_cast<const ZimColorItem*>(item)
                             : nullptr;
    if (!colors)
        return;
    m_fore = colors->GetForeColor();
    m_back = colors->GetBackColor();
    StatusBar& bar = GetStatusBar();
    // Repaints only when the slot is a field of this bar; otherwise the colours are just kept for
    // the next paint.
    if (bar.GetItemPos(slot) != STATUSBAR_ITEM_NOTFOUND)
        bar.Invalidate(bar.GetItemRect(slot));
}

void ZimColorStatusBarControl::Paint(const UserDrawEvent& event)
{
    OutputDevice* dev = event.device;
    if (!dev)
        return;
    const Rectangle& r = event.rect;
    const long x = r.left;
    const long y = r.top;
    const long w = r.GetWidth();
    const long h = r.GetHeight();
    // The device's line and fill colours are saved here and restored at the end, so later
    // status-bar drawing keeps its own colours.
    const Color line = dev->GetLineColor();
    const Color fill = dev->GetFillColor();
    dev->SetLineColor(COL_BLACK);
    dev->SetFillColor(m_back);
    // The back square is drawn first, from a third of the way in to 4 pixels short of the
    // bottom-right corner. The fore square then covers its top-left, from 4 pixels in to two
    // thirds. Example: a 30 by 18 field at (0,0) gives back (10,6)-(26,14) and fore (4,4)-(20,12).
    dev->DrawRect(Rectangle(x + w / 3, y + h / 3, x + w - 4, y + h - 4));
    dev->SetFillColor(m_fore);
    dev->DrawRect(Rectangle(x + 4, y + 4, x + 2 * w / 3, y + 2 * h / 3));
    dev->SetLineColor(line);
    dev->SetFillColor(fill);
}

} // namespace zim
