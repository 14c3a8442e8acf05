// ZfxPoolItem: one value of an item set or pool (a command argument, a state,
// an attribute), known by its which id; the base of every item type.
#pragma once

#include "platform/framework/ZfxType.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace qk {

class QkStream;

// The state of one which id in an item set, as state functions leave it and
// controls receive it.
inline constexpr uint16_t ZFX_ITEM_UNKNOWN = 0;   // not in the set's ranges
inline constexpr uint16_t ZFX_ITEM_DISABLED = 1;  // the command cannot run now
inline constexpr uint16_t ZFX_ITEM_READONLY = 2;  // shown, not changeable
inline constexpr uint16_t ZFX_ITEM_DEFAULT = 8;   // available, no value of its own
inline constexpr uint16_t ZFX_ITEM_DONTCARE = 16; // several values: none can be shown
inline constexpr uint16_t ZFX_ITEM_SET = 32;      // available with the item's value

class ZfxPoolItem {
public:
    explicit ZfxPoolItem(uint16_t which = 0) : m_which(which) {}
    virtual ~ZfxPoolItem();
    ZfxPoolItem(const ZfxPoolItem&) = default;
    ZfxPoolItem& operator=(const ZfxPoolItem&) = default;

    ZFX_DECL_ROOT_TYPE()

    [[nodiscard]] uint16_t Which() const { return m_which; }
    void SetWhich(uint16_t which) { m_which = which; }

    // Same type and same value; the which ids are not compared.
    [[nodiscard]] virtual bool operator==(const ZfxPoolItem& other) const;
    [[nodiscard]] virtual std::unique_ptr<ZfxPoolItem> Clone() const = 0;
    // A new item with this item's which id and the value Store wrote for
    // `version`; null when the stream failed (the stream keeps its error).
    [[nodiscard]] virtual std::unique_ptr<ZfxPoolItem> Create(QkStream& stream,
                                                              uint16_t version) const = 0;
    virtual QkStream& Store(QkStream& stream, uint16_t version) const = 0;

    // The value as macro text, and back; false leaves the value unchanged.
    [[nodiscard]] virtual String GetValueText() const = 0;
    virtual bool PutValueText(std::string_view text) = 0;

private:
    uint16_t m_which;
};

// `item` as a T when it is of T's type, else null.
template <class T> [[nodiscard]] const T* ZfxItemCast(const ZfxPoolItem* item)
{
    return item && item->IsA(T::StaticType()) ? static_cast<const T*>(item) : nullptr;
}

} // namespace qk
