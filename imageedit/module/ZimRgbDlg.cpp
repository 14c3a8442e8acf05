// ZimRgbDlg: its controls to and from the items.
#include "imageedit/module/ZimRgbDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxIntegerItem.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinField.h"

namespace zim {

using namespace qk;

ZimRgbDlg::ZimRgbDlg(Window* parent, const ZfxItemSet& set) : ZimEffectDlg(parent, set, RID_ZIM_RGB)
{
    // Each channel's bar and field get cross handlers: the bar handler passes to ScrollToField,
    // the field handler to FieldToScroll.
    Connect<&ZimRgbDlg::ScrollRedHdl, &ZimRgbDlg::MtrFldRedHdl>(RED_SCROLL, RED);
    Connect<&ZimRgbDlg::ScrollGreenHdl, &ZimRgbDlg::MtrFldGreenHdl>(GREEN_SCROLL, GREEN);
    Connect<&ZimRgbDlg::ScrollBlueHdl, &ZimRgbDlg::MtrFldBlueHdl>(BLUE_SCROLL, BLUE);
    Reset();
}

ZimRgbDlg::~ZimRgbDlg() = default;

template <auto ScrollHdl, auto FieldHdl> void ZimRgbDlg::Connect(uint16_t barId, uint16_t fieldId)
{
    // A control missing from the layout simply gets no handler.
    if (auto* bar = GetControl<ScrollBar>(barId))
        bar->SetScrollHdl(Link::Make<ScrollHdl>(this));
    if (auto* field = GetControl<SpinField>(fieldId))
        field->SetModifyHdl(Link::Make<FieldHdl>(this));
}

void ZimRgbDlg::Reset()
{
    // Fields take the item values first; the field handlers are then called directly, with a null
    // argument they ignore, so each bar is brought to its field's value.
    SetFieldValue(RED, ItemValue(ZIM_ITEM_RED));
    SetFieldValue(GREEN, ItemValue(ZIM_ITEM_GREEN));
    SetFieldValue(BLUE, ItemValue(ZIM_ITEM_BLUE));
    MtrFldRedHdl(nullptr);
    MtrFldGreenHdl(nullptr);
    MtrFldBlueHdl(nullptr);
}

void ZimRgbDlg::GetAttr(ZfxItemSet& set) const
{
    // Field values are narrowed to int16_t items.
    set.Put(ZfxInt16Item(ZIM_ITEM_RED, int16_t(FieldValue(RED))));
    set.Put(ZfxInt16Item(ZIM_ITEM_GREEN, int16_t(FieldValue(GREEN))));
    set.Put(ZfxInt16Item(ZIM_ITEM_BLUE, int16_t(FieldValue(BLUE))));
}

// Each scroll handler hands the bar that fired and its channel's field id to ScrollToField.
long ZimRgbDlg::ScrollRedHdl(ScrollBar* bar)
{
    ScrollToField(bar, RED);
    return 0;
}

long ZimRgbDlg::ScrollGreenHdl(ScrollBar* bar)
{
    ScrollToField(bar, GREEN);
    return 0;
}

long ZimRgbDlg::ScrollBlueHdl(ScrollBar* bar)
{
    ScrollToField(bar, BLUE);
    return 0;
}

long ZimRgbDlg::MtrFldRedHdl(void*)
{
    FieldToScroll(RED, RED_SCROLL);
    return 0;
}

long ZimRgbDlg::MtrFldGreenHdl(void*)
{
    FieldToScroll(GREEN, GREEN_SCROLL);
    return 0;
}

long ZimRgbDlg::MtrFldBlueHdl(void*)
{
    FieldToScroll(BLUE, BLUE_SCROLL);
    return 0;
}

} // namespace zim
