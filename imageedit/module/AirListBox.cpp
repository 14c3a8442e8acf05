// AirListBox: entries, showing the state and running the slot.
#include "imageedit/module/AirListBox.h"

#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimResId.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

// Fills the three intensity entries, routes selections to SelectHdl and, when an application
// exists, invalidates the air intensity slot in its bindings before showing the box.
AirListBox::AirListBox(Window* parent) : ListBox(parent, 0x8000008)
{
    SetSizePixel(Size(110, 110));
    for (uint16_t id : {STR_ZIM_AIR_LOW, STR_ZIM_AIR_MEDIUM, STR_ZIM_AIR_HIGH})
        InsertEntry(ZimResId(id).GetString());
    SetSelectHdl(Link::Make<&AirListBox::SelectHdl>(this));
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetBindings().Invalidate(SID_ZIM_AIR_INTENSITY);
    Show();
}

AirListBox::~AirListBox() = default;

void AirListBox::Update(const ZfxPoolItem* item)
{
    // m_updating is set while the state is shown so that SelectHdl, if reached meanwhile, does not
    // dispatch it back as a new choice; a value above 2 shows the middle entry.
    m_updating = true;
    if (const auto* value = ZfxItemCast<ZfxUInt16Item>(item))
        SelectEntryPos(value->GetValue() <= 2 ? value->GetValue() : 1);
    else
        SetNoSelection();
    m_updating = false;
}

long AirListBox::SelectHdl(ListBox*)
{
    if (!m_updating)
        Select();
    return 0;
}

void AirListBox::Select()
{
    const uint16_t pos = GetSelectEntryPos();
    // A position above 2 is sent as 1, the middle entry, and the slot runs asynchronously.
    const ZfxUInt16Item item(ZIM_ITEM_AIR_INTENSITY, pos <= 2 ? pos : 1);
    if (ZfxApplication* app = ZfxApplication::Get())
        app->GetDispatcher()->Execute(SID_ZIM_AIR_INTENSITY, ZFX_CALLMODE_ASYNCHRON, {&item});
}

} // namespace zim
