// ZimPosterDlg: its controls to and from the items.
#include "imageedit/module/ZimPosterDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimPosterDlg::ZimPosterDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_POSTER)
{
    // The colour field shows the item's value from construction on.
    Reset();
}

ZimPosterDlg::~ZimPosterDlg() = default;

void ZimPosterDlg::Reset()
{
    SetFieldValue(COLORS, ItemValue(ZIM_ITEM_POSTER_COLORS));
}

void ZimPosterDlg::GetAttr(ZfxItemSet& set) const
{
    // The field value is narrowed to uint16_t; Reset reads the same item back.
    set.Put(ZfxUInt16Item(ZIM_ITEM_POSTER_COLORS, uint16_t(FieldValue(COLORS))));
}

} // namespace zim
