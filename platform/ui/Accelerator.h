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
    [[nodiscard]] size_t GetItemCount() const { return items_.size(); }
    [[nodiscard]] uint16_t GetItemId(size_t pos) const
    {
        return pos < items_.size() ? items_[pos].id : 0;
    }
    [[nodiscard]] KeyCode GetKeyCode(uint16_t itemId) const;
    // The item that fired last (valid inside the select handler).
    [[nodiscard]] uint16_t GetCurItemId() const { return curId_; }
    [[nodiscard]] KeyCode GetCurKeyCode() const { return curKey_; }
    void SetSelectHdl(Hdl h) { select_ = std::move(h); }

    // Runs the select handler when `key` is one of the items; false otherwise.
    bool Fire(KeyCode key);

private:
    struct Item {
        uint16_t id;
        KeyCode key;
    };
    std::vector<Item> items_;
    uint16_t curId_ = 0;
    KeyCode curKey_;
    Hdl select_;
};

} // namespace qk
