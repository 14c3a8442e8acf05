// ZimTileDlg: its controls to and from the items.
#include "imageedit/module/ZimTileDlg.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxIntegerItem.h"

namespace zim {

using namespace qk;

ZimTileDlg::ZimTileDlg(Window* parent, const ZfxItemSet& set)
    : ZimEffectDlg(parent, set, RID_ZIM_TILE)
{
    // Reset runs at construction, so both size fields start from the cell items of the passed set.
    Reset();
}

ZimTileDlg::~ZimTileDlg() = default;

void ZimTileDlg::Reset()
{
    SetFieldValue(WIDTH, ItemValue(ZIM_ITEM_CELL_WIDTH));
    SetFieldValue(HEIGHT, ItemValue(ZIM_ITEM_CELL_HEIGHT));
}

void ZimTileDlg::GetAttr(ZfxItemSet& set) const
{
    // Width and height go back as unsigned 16-bit items under the same ids Reset read them from.
    set.Put(ZfxUInt16Item(ZIM_ITEM_CELL_WIDTH, uint16_t(FieldValue(WIDTH))));
    set.Put(ZfxUInt16Item(ZIM_ITEM_CELL_HEIGHT, uint16_t(FieldValue(HEIGHT))));
}

} // namespace zim
