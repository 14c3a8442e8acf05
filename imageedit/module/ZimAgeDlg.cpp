// ZimAgeDlg: its controls to and from the items.
#include "imageedit/module/ZimAgeDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimAgeDlg::ZimAgeDlg(Window* parent, const ZfxItemSet& set) : ZimEffectDlg(parent, set, RID_ZIM_AGE)
{
    // Fills the amount field from the item set at once, so the dialog opens with the stored ageing
    // amount.
    Reset();
}

ZimAgeDlg::~ZimAgeDlg() = default;

void ZimAgeDlg::Reset()
{
    SetFieldValue(AMOUNT, ItemValue(ZIM_ITEM_AGE));
}

void ZimAgeDlg::GetAttr(ZfxItemSet& set) const
{
    // The field value is narrowed to int16_t for the ZIM_ITEM_AGE item.
    set.Put(ZfxInt16Item(ZIM_ITEM_AGE, int16_t(FieldValue(AMOUNT))));
}

} // namespace zim
