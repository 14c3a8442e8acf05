// ZfxType: the run-time type record of framework classes (items, shells,
// hints, undo actions). A class is of a type when it is that type or one of
// its bases is; item types also know how to make an empty item.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace qk {

class ZfxPoolItem;

struct ZfxType {
    const char* pName;
    const ZfxType* pBase; // null for a root class
    // Items only: a new item of this type with the given which id and its
    // empty value; null for types that are not items.
    std::unique_ptr<ZfxPoolItem> (*pCreate)(uint16_t which);

    [[nodiscard]] bool IsOf(const ZfxType& other) const
    {
        for (const ZfxType* t = this; t; t = t->pBase)
            if (t == &other)
                return true;
        return false;
    }
    [[nodiscard]] std::string_view Name() const { return pName; }
};

} // namespace qk

// Declares the run-time type functions of a framework class: the static
// record TYPE, StaticType(), the virtual Type() and IsA().
#define ZFX_DECL_TYPE()                                                                            \
    static const ::qk::ZfxType TYPE;                                                               \
    [[nodiscard]] static const ::qk::ZfxType& StaticType()                                         \
    {                                                                                              \
        return TYPE;                                                                               \
    }                                                                                              \
    [[nodiscard]] const ::qk::ZfxType& Type() const override                                       \
    {                                                                                              \
        return TYPE;                                                                               \
    }

// The same for the root class of a hierarchy.
#define ZFX_DECL_ROOT_TYPE()                                                                       \
    static const ::qk::ZfxType TYPE;                                                               \
    [[nodiscard]] static const ::qk::ZfxType& StaticType()                                         \
    {                                                                                              \
        return TYPE;                                                                               \
    }                                                                                              \
    [[nodiscard]] virtual const ::qk::ZfxType& Type() const                                        \
    {                                                                                              \
        return TYPE;                                                                               \
    }                                                                                              \
    [[nodiscard]] bool IsA(const ::qk::ZfxType& t) const                                           \
    {                                                                                              \
        return Type().IsOf(t);                                                                     \
    }

// Defines the record in one .cpp; it is constant-initialised, so static
// tables (slot records) may point at it.
#define ZFX_IMPL_TYPE(Class, Base)                                                                 \
    constinit const ::qk::ZfxType Class::TYPE                                                      \
    {                                                                                              \
#Class, &Base::TYPE, nullptr                                                               \
    }
#define ZFX_IMPL_ROOT_TYPE(Class)                                                                  \
    constinit const ::qk::ZfxType Class::TYPE                                                      \
    {                                                                                              \
#Class, nullptr, nullptr                                                                   \
    }
#define ZFX_IMPL_ITEM_TYPE(Class, Base)                                                            \
    constinit const ::qk::ZfxType Class::TYPE                                                      \
    {                                                                                              \
#Class, &Base::TYPE, &Class::CreateDefault                                                 \
    }
