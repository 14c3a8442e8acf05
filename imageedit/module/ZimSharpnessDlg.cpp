// ZimSharpnessDlg: its controls to and from the items.
#include "imageedit/module/ZimSharpnessDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxAllEnumItem.h"

namespace zim {

using namespace qk;

ZimSharpnessDlg::ZimSharpnessDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_SHARPNESS)
{
    Reset();
}

ZimSharpnessDlg::~ZimSharpnessDlg() = default;

void ZimSharpnessDlg::Reset()
{
    // The LEVELS radio buttons from LEVEL_FIRST on stand for sharpen levels 0 to 2 and are set by
    // CheckRadio from the sharpness item.
    CheckRadio(LEVEL_FIRST, LEVELS, ItemValue(ZIM_ITEM_SHARPNESS));
}

void ZimSharpnessDlg::GetAttr(ZfxItemSet& set) const
{
    // The checked button's level goes back as an enum item; CheckedRadio gets 0 as its third
    // argument.
    set.Put(ZfxAllEnumItem(ZIM_ITEM_SHARPNESS, CheckedRadio(LEVEL_FIRST, LEVELS, 0)));
}

} // namespace zim
