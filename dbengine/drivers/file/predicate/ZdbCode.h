// ZdbCode: root of the compiled WHERE clause's code items, with a type
// identity of its own (independent of C++ RTTI), and the value stack the
// items run on.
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

class ZdbOperand;

class ZdbOperandResult;

// The interpreter's value stack. Operands of the code list are pushed
// borrowed; an operator's result goes into a result operand the stack keeps
// for that depth and reuses on every evaluation, so evaluating allocates
// nothing once each depth has been reached. A popped result stays readable
// until the next result is pushed at its depth.
class ZdbCodeStack {
public:
    struct Item {
        ZdbOperand* operand = nullptr; // null when the stack was empty
    };

    ZdbCodeStack();
    ZdbCodeStack(const ZdbCodeStack&) = delete;
    ZdbCodeStack& operator=(const ZdbCodeStack&) = delete;
    ~ZdbCodeStack();

    void Push(ZdbOperand* operand) { m_items.push_back(Item{operand}); }
    // Pushes this depth's result operand, typed `type`, for the caller to
    // fill.
    ZdbOperandResult& PushResult(ZdbDatabaseType type);
    Item Pop();
    [[nodiscard]] size_t Count() const { return m_items.size(); }
    [[nodiscard]] ZdbOperand* Top(size_t depth = 0) const
    {
        return depth < m_items.size() ? m_items[m_items.size() - 1 - depth].operand : nullptr;
    }
    void Clear() { m_items.clear(); }

private:
    std::vector<Item> m_items;
    std::vector<std::unique_ptr<ZdbOperandResult>> m_results; // one per depth reached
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
