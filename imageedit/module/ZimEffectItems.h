// ZimEffectItems: the kinds and built-in values of the request items the
// effect dialogs fill (30152 to 30181): the pool's defaults, so that a
// script can give them by number, and what a dialog opens with.
#pragma once

#include <cstdint>
#include <memory>

namespace qk {
class ZfxItemSet;
class ZfxPoolItem;
} // namespace qk

namespace zim {

class ZimEffectItems {
public:
    // The item of `which` with its built-in value; null for an id that is
    // no effect item. The size items (30174 to 30178) come with 0: their
    // values are the picture's.
    [[nodiscard]] static std::unique_ptr<qk::ZfxPoolItem> CreateDefault(uint16_t which);
    // Puts the built-in items of [first, last] into `set`.
    static void PutDefaults(qk::ZfxItemSet& set, uint16_t first, uint16_t last);
};

} // namespace zim
