// ZimGammaDlg: its controls to and from the items.
#include "imageedit/module/ZimGammaDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimGammaDlg::ZimGammaDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_GAMMA)
{
    // Reset fills the field from the item set at construction.
    Reset();
}

ZimGammaDlg::~ZimGammaDlg() = default;

void ZimGammaDlg::Reset()
{
    SetFieldValue(GAMMA, ItemValue(ZIM_ITEM_GAMMA));
}

// The field is written back as an unsigned 32-bit item under ZIM_ITEM_GAMMA.
void ZimGammaDlg::GetAttr(ZfxItemSet& set) const
{
    set.Put(ZfxUInt32Item(ZIM_ITEM_GAMMA, uint32_t(FieldValue(GAMMA))));
}

} // namespace zim
