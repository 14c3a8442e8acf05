// Accelerator: a table of key combinations, each naming an item id; when the
// application has it inserted and one of its keys is pressed, the select
// handler runs with the item as current.
#pragma once

#include "platform/ui/Hdl.h"
#include "platform/ui/KeyCode.h"

#include <cstdint>
#include <vector>

namespace qk {

struct ResAccelerator;

class Accelerator {
public:
    Accelerator() = default;
    explicit Accelerator(const ResAccelerator& res);

    void InsertItem(uint16_t itemId, KeyCode key);
    [[nodiscard]] size_t GetItemCount() const { return m_items.size(); }
    [[nodiscard]] uint16_t GetItemId(size_t pos) const
    {
        return pos < m_items.size() ? m_items[pos].id : 0;
    }
    [[nodiscard]] KeyCode GetKeyCode(uint16_t itemId) const;
    // The item that fired last (valid inside the select handler).
    [[nodiscard]] uint16_t GetCurItemId() const { return m_curId; }
    [[nodiscard]] KeyCode GetCurKeyCode() const { return m_curKey; }
    void SetSelectHdl(Hdl h) { m_select = std::move(h); }

    // Runs the select handler when `key` is one of the items; false otherwise.
    bool Fire(KeyCode key);

private:
    struct Item {
        uint16_t id;
        KeyCode key;
    };
    std::vector<Item> m_items;
    uint16_t m_curId = 0;
    KeyCode m_curKey;
    Hdl m_select;
};

} // namespace qk
