// QkxLineColorToolBoxControl: the colour stripe on the button and the popup
// with the colour table.
#include "platform/framework/visual/QkxLineColorToolBoxControl.h"

#include "platform/framework/XLineColorItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/framework/ZfxModule.h"
#include "platform/framework/visual/QkxColorValueSet.h"
#include "platform/framework/visual/ZfxPopupWindow.h"
#include "platform/ui/ToolBox.h"

namespace qk {

namespace {

constexpr uint16_t COLUMNS = 8;
constexpr long STRIPE = 5; // pixel rows of colour at the bottom of the button picture

// The popup: the colour table; a pick runs the slot and closes it.
class ColorPopup : public ZfxPopupWindow {
public:
    ColorPopup(uint16_t slot, Window* parent, ZfxBindings& bindings)
        : ZfxPopupWindow(slot, parent, bindings), m_set(this)
    {
        ZfxApplication* app = ZfxApplication::Get();
        ZfxIniManager* ini = app ? app->GetIniManager() : nullptr;
        // Without an ini manager the value set keeps the empty table its constructor made.
        if (ini)
            m_set.SetColorTable(
                std::make_shared<QkxColorTable>(ini->Get(ZfxIniManager::KEY_PALETTE)));
        m_set.SetColCount(COLUMNS);
        const Size size = m_set.CalcWindowSizePixel(COLUMNS);
        // The value set fills the popup from its top-left corner, and the popup takes exactly its
        // size.
        m_set.SetPosSizePixel(Point(), size);
        m_set.SetSelectHdl(Link::Make<&ColorPopup::Picked>(this));
        m_set.Show();
        SetSizePixel(size);
    }

private:
    long Picked(QkxColorValueSet* set)
    {
        // The value set calls this handler only after a click on a field, so the position is the
        // field just selected.
        const QkxColorEntry* e = set->GetColorTable()->Get(size_t(set->GetSelectItemPos()));
        const uint16_t slot = GetId();
        // The popup is ended before the slot runs, so the slot runs with the popup already closed.
        EndPopupMode();
        if (e)
            if (ZfxApplication* app = ZfxApplication::Get()) {
                // The item carries the table entry's name as well as its colour.
                const XLineColorItem color(e->name, e->color);
                app->GetDispatcher()->Execute(slot, ZFX_CALLMODE_SYNCHRON | ZFX_CALLMODE_API,
                                              {&color});
            }
        return 0;
    }

    QkxColorValueSet m_set;
};

} // namespace

QkxLineColorToolBoxControl::QkxLineColorToolBoxControl(uint16_t slot, ToolBox& box,
                                                       ZfxBindings& bindings)
    : ZfxToolBoxControl(slot, box, bindings)
{
    ShowColor();
}

std::unique_ptr<ZfxToolBoxControl>
QkxLineColorToolBoxControl::CreateImpl(uint16_t slot, ToolBox& box, ZfxBindings& bindings)
{
    return std::make_unique<QkxLineColorToolBoxControl>(slot, box, bindings);
}

void QkxLineColorToolBoxControl::RegisterControl(uint16_t slot, ZfxModule& module)
{
    module.RegisterToolBoxControl({&CreateImpl, &XLineColorItem::TYPE, slot});
}

void QkxLineColorToolBoxControl::StateChanged(uint16_t slot, uint16_t state,
                                              const ZfxPoolItem* item)
{
    // The button is disabled only in the disabled state; any other state enables it.
    GetToolBox().EnableItem(slot, state != ZFX_ITEM_DISABLED);
    // Only a set state with a colour item changes the stored colour and the picture; other states
    // leave both as they are.
    if (const auto* c = state == ZFX_ITEM_SET ? ZfxItemCast<QkxColorItem>(item) : nullptr) {
        m_color = c->GetValue();
        ShowColor();
    }
}

std::unique_ptr<ZfxPopupWindow> QkxLineColorToolBoxControl::CreatePopupWindow()
{
    // Each popup runs the same slot as the button that opened it.
    return std::make_unique<ColorPopup>(GetId(), &GetToolBox(), GetBindings());
}

void QkxLineColorToolBoxControl::ShowColor()
{
    Image image = GetToolBox().GetItemImage(GetId());
    // A button with no picture gets a blank 20 by 20 one so the stripe still shows.
    if (image.IsEmpty())
        image = Image(Size(20, 20));
    const Size size = image.GetSizePixel();
    // The bottom STRIPE rows are painted: rows 15 to 19 of a 20-pixel-high picture; a picture
    // lower than STRIPE is painted whole.
    for (long y = std::max(0L, size.height - STRIPE); y < size.height; ++y)
        for (long x = 0; x < size.width; ++x)
            image.SetPixel(x, y, m_color);
    GetToolBox().SetItemImage(GetId(), image);
}

} // namespace qk
