// ZimSolarDlg: its controls to and from the items.
#include "imageedit/module/ZimSolarDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

// The constructor calls Reset, so the width-free layout shows the threshold and the invert choice
// from the passed item set as soon as the dialog exists.
ZimSolarDlg::ZimSolarDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_SOLAR)
{
    Reset();
}

ZimSolarDlg::~ZimSolarDlg() = default;

void ZimSolarDlg::Reset()
{
    SetFieldValue(THRESHOLD, ItemValue(ZIM_ITEM_SOLAR_THRESHOLD));
    // Any nonzero value of the dark item checks the box, not just 1.
    SetChecked(INVERT_DARK, ItemValue(ZIM_ITEM_SOLAR_DARK) != 0);
}

void ZimSolarDlg::GetAttr(ZfxItemSet& set) const
{
    // The field's value is narrowed to a 16-bit signed item; the checkbox becomes a bool item.
    set.Put(ZfxInt16Item(ZIM_ITEM_SOLAR_THRESHOLD, int16_t(FieldValue(THRESHOLD))));
    set.Put(ZfxBoolItem(ZIM_ITEM_SOLAR_DARK, IsChecked(INVERT_DARK)));
}

} // namespace zim
