// ZdbCodeStack: the value stack the compiled WHERE clause's code items run
// on.
#pragma once

#include "dbengine/base/ZdbTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace qk {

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

} // namespace qk
