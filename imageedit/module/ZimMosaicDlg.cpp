// ZimMosaicDlg: its controls to and from the items.
#include "imageedit/module/ZimMosaicDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimMosaicDlg::ZimMosaicDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_MOSAIC)
{
    // The controls take the item values as soon as the dialog is built.
    Reset();
}

ZimMosaicDlg::~ZimMosaicDlg() = default;

void ZimMosaicDlg::Reset()
{
    // Checks one of the OPTIONS (3) radio buttons, counted from OPTION_FIRST, by the value of the
    // mosaic option item.
    CheckRadio(OPTION_FIRST, OPTIONS, ItemValue(ZIM_ITEM_MOSAIC_OPTION));
    SetFieldValue(WIDTH, ItemValue(ZIM_ITEM_CELL_WIDTH));
    SetFieldValue(HEIGHT, ItemValue(ZIM_ITEM_CELL_HEIGHT));
}

void ZimMosaicDlg::GetAttr(ZfxItemSet& set) const
{
    // The field values are narrowed to uint16_t as they go into the items.
    set.Put(ZfxUInt16Item(ZIM_ITEM_CELL_WIDTH, uint16_t(FieldValue(WIDTH))));
    set.Put(ZfxUInt16Item(ZIM_ITEM_CELL_HEIGHT, uint16_t(FieldValue(HEIGHT))));
    // The radio choice goes back into the same option item that Reset read.
    set.Put(ZfxAllEnumItem(ZIM_ITEM_MOSAIC_OPTION, CheckedRadio(OPTION_FIRST, OPTIONS, 0)));
}

} // namespace zim
