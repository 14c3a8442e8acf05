// ZimContrastDlg: its controls to and from the items.
#include "imageedit/module/ZimContrastDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxIntegerItem.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SpinField.h"

namespace zim {

using namespace qk;

ZimContrastDlg::ZimContrastDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_CONTRAST)
{
    // Each scroll bar is wired to its field's handler and each field back to its bar, so moving
    // either one updates the other.
    Connect<&ZimContrastDlg::ScrollContrastHdl, &ZimContrastDlg::MtrFldContrastHdl>(CONTRAST_SCROLL,
                                                                                    CONTRAST);
    Connect<&ZimContrastDlg::ScrollBrightnessHdl, &ZimContrastDlg::MtrFldBrightnessHdl>(
        BRIGHTNESS_SCROLL, BRIGHTNESS);
    Reset();
}

ZimContrastDlg::~ZimContrastDlg() = default;

template <auto ScrollHdl, auto FieldHdl>
void ZimContrastDlg::Connect(uint16_t barId, uint16_t fieldId)
{
    // A control missing from the layout is skipped, and that direction is left unconnected.
    if (auto* bar = GetControl<ScrollBar>(barId))
        bar->SetScrollHdl(Link::Make<ScrollHdl>(this));
    if (auto* field = GetControl<SpinField>(fieldId))
        field->SetModifyHdl(Link::Make<FieldHdl>(this));
}

void ZimContrastDlg::Reset()
{
    SetFieldValue(CONTRAST, ItemValue(ZIM_ITEM_CONTRAST));
    SetFieldValue(BRIGHTNESS, ItemValue(ZIM_ITEM_BRIGHTNESS));
    // Run by hand after the fields are filled, so the scroll bars start at the same values as the
    // fields. The handlers ignore their argument, which is why null is passed.
    MtrFldContrastHdl(nullptr);
    MtrFldBrightnessHdl(nullptr);
}

void ZimContrastDlg::GetAttr(ZfxItemSet& set) const
{
    // Only the fields are read, and each is narrowed to int16_t. A scroll bar reaches the result
    // only through its field.
    set.Put(ZfxInt16Item(ZIM_ITEM_CONTRAST, int16_t(FieldValue(CONTRAST))));
    set.Put(ZfxInt16Item(ZIM_ITEM_BRIGHTNESS, int16_t(FieldValue(BRIGHTNESS))));
}

long ZimContrastDlg::ScrollContrastHdl(ScrollBar* bar)
{
    // Copies the bar's position into the CONTRAST field; the brightness handler below does the
    // same for its own field.
    ScrollToField(bar, CONTRAST);
    return 0;
}

long ZimContrastDlg::ScrollBrightnessHdl(ScrollBar* bar)
{
    ScrollToField(bar, BRIGHTNESS);
    return 0;
}

// The argument is unused, which lets Reset call this handler with null.
long ZimContrastDlg::MtrFldContrastHdl(void*)
{
    FieldToScroll(CONTRAST, CONTRAST_SCROLL);
    return 0;
}

long ZimContrastDlg::MtrFldBrightnessHdl(void*)
{
    FieldToScroll(BRIGHTNESS, BRIGHTNESS_SCROLL);
    return 0;
}

} // namespace zim
