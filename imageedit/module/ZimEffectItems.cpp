// ZimEffectItems: one table of the effect items' kinds and values.
#include "imageedit/module/ZimEffectItems.h"

#include "imageedit/module/ZimEffectIds.h"

#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxItemSet.h"

namespace zim {

using namespace qk;

// Each known id maps to one item class and start value. The id is stored in the item, so a later
// set.Put files the item under that same id.
std::unique_ptr<ZfxPoolItem> ZimEffectItems::CreateDefault(uint16_t which)
{
    // Ids that share a case get the same item kind and the same start value.
    switch (which) {
    case ZIM_ITEM_ROTATE_ANGLE: return std::make_unique<ZfxUInt32Item>(which, 0);
    case ZIM_ITEM_ROTATE_DIRECTION: return std::make_unique<ZfxAllEnumItem>(which, 0);
    case ZIM_ITEM_RED:
    case ZIM_ITEM_GREEN:
    case ZIM_ITEM_BLUE:
    case ZIM_ITEM_BRIGHTNESS:
    case ZIM_ITEM_CONTRAST: return std::make_unique<ZfxInt16Item>(which, 0);
    case ZIM_ITEM_GRAY_KIND: return std::make_unique<ZfxAllEnumItem>(which, 7);
    case ZIM_ITEM_GRAY_THRESHOLD: return std::make_unique<ZfxInt16Item>(which, 50);
    case ZIM_ITEM_GAMMA: return std::make_unique<ZfxUInt32Item>(which, 100);
    case ZIM_ITEM_CELL_WIDTH:
    // Mosaic cells start square, 4 by 4.
    case ZIM_ITEM_CELL_HEIGHT: return std::make_unique<ZfxUInt16Item>(which, 4);
    case ZIM_ITEM_MOSAIC_OPTION: return std::make_unique<ZfxAllEnumItem>(which, 1);
    case ZIM_ITEM_SOLAR_THRESHOLD: return std::make_unique<ZfxInt16Item>(which, 50);
    case ZIM_ITEM_SOLAR_DARK: return std::make_unique<ZfxBoolItem>(which, false);
    case ZIM_ITEM_SHARPNESS: return std::make_unique<ZfxAllEnumItem>(which, 1);
    case ZIM_ITEM_LIGHT: return std::make_unique<ZfxAllEnumItem>(which, 4);
    case ZIM_ITEM_SIZE_WIDTH:
    case ZIM_ITEM_SIZE_HEIGHT:
    case ZIM_ITEM_SIZE_MM_WIDTH:
    case ZIM_ITEM_SIZE_MM_HEIGHT: return std::make_unique<ZfxUInt32Item>(which, 0);
    // Among the size items only the bit count starts non-zero, at 24.
    case ZIM_ITEM_SIZE_BITS: return std::make_unique<ZfxUInt16Item>(which, 24);
    case ZIM_ITEM_SIZE_SMOOTH: return std::make_unique<ZfxBoolItem>(which, false);
    case ZIM_ITEM_AGE: return std::make_unique<ZfxInt16Item>(which, 10);
    case ZIM_ITEM_POSTER_COLORS: return std::make_unique<ZfxUInt16Item>(which, 64);
    // Ids in the range with no name, such as 30154, land here and yield no item.
    default: return nullptr;
    }
}

void ZimEffectItems::PutDefaults(ZfxItemSet& set, uint16_t first, uint16_t last)
{
    // The counter is uint32_t, so a call with `last` at 65535 still ends instead of wrapping. When
    // first is greater than last, nothing is put. Example: PutDefaults(set, 30171, 30173) puts
    // only the LIGHT item.
    for (uint32_t which = first; which <= last; ++which)
        if (auto item = CreateDefault(uint16_t(which)))
            set.Put(std::move(item));
}

} // namespace zim
