// ZdbCode: root of the compiled WHERE clause's code items, with a type
// identity of its own (independent of C++ RTTI), and the code list that
// holds them.
#pragma once

#include "dbengine/base/ZdbTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

// Identity of a code item class: the address of a per-class tag.
using ZdbCodeType = const void*;

// Declares the identity functions of a class derived from `Base`. Type()
// is the exact class; IsA() is true for the class and its bases.
#define ZDB_DECLARE_CODE_TYPE(Class, Base)                                                         \
public:                                                                                            \
    static ZdbCodeType StaticType()                                                                \
    {                                                                                              \
        static const char TAG = 0;                                                                 \
        return &TAG;                                                                               \
    }                                                                                              \
    static bool IsOf(ZdbCodeType t)                                                                \
    {                                                                                              \
        return t == StaticType() || Base::IsOf(t);                                                 \
    }                                                                                              \
    [[nodiscard]] ZdbCodeType Type() const override                                                \
    {                                                                                              \
        return StaticType();                                                                       \
    }                                                                                              \
    [[nodiscard]] bool IsA(ZdbCodeType t) const override                                           \
    {                                                                                              \
        return IsOf(t);                                                                            \
    }

class ZdbCode {
public:
    ZdbCode() = default;
    ZdbCode(const ZdbCode&) = delete;
    ZdbCode& operator=(const ZdbCode&) = delete;
    virtual ~ZdbCode();

    static ZdbCodeType StaticType();
    static bool IsOf(ZdbCodeType t) { return t == StaticType(); }
    [[nodiscard]] virtual ZdbCodeType Type() const { return StaticType(); }
    [[nodiscard]] virtual bool IsA(ZdbCodeType t) const { return IsOf(t); }
};

// The compiled code of one WHERE clause in postfix order; owns its items.
class ZdbCodeList {
public:
    ZdbCodeList() = default;
    ZdbCodeList(const ZdbCodeList&) = delete;
    ZdbCodeList& operator=(const ZdbCodeList&) = delete;
    virtual ~ZdbCodeList();

    ZdbCode* Append(std::unique_ptr<ZdbCode> item);
    [[nodiscard]] size_t Count() const { return m_items.size(); }
    [[nodiscard]] bool Empty() const { return m_items.empty(); }
    [[nodiscard]] ZdbCode* Get(size_t i) const
    {
        return i < m_items.size() ? m_items[i].get() : nullptr;
    }
    // Deletes every item.
    void Clean()
    {
        m_items.clear();
        m_generation = NextGeneration();
    }
    // Changes whenever items are added or deleted, and is never the same
    // for two lists, so a reader may keep what it derived from a list's
    // items while the list's generation stays.
    [[nodiscard]] uint64_t Generation() const { return m_generation; }

private:
    static uint64_t NextGeneration();

    std::vector<std::unique_ptr<ZdbCode>> m_items;
    uint64_t m_generation = NextGeneration();
};

} // namespace qk
