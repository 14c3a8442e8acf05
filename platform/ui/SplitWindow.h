// SplitWindow: divides its area among item windows, arranged in nested sets
// with movable split bars between neighbours.
//
// The top set (id 0) lines its items up across for a left or right
// alignment and down for top or bottom; each nested set turns the other
// way. Item sizes are pixels, or relative shares / percentages of what the
// pixel items leave (SWIB_RELATIVESIZE, SWIB_PERCENTSIZE).
#pragma once

#include "platform/ui/Window.h"

#include <vector>

namespace qk {

using SplitWindowItemBits = uint16_t;
inline constexpr SplitWindowItemBits SWIB_FIXED = 0x0001;        // its bars cannot be moved
inline constexpr SplitWindowItemBits SWIB_RELATIVESIZE = 0x0002; // size is a share of the rest
inline constexpr SplitWindowItemBits SWIB_PERCENTSIZE = 0x0004;  // size is a percentage of the rest

enum WindowAlign : uint16_t {
    WINDOWALIGN_LEFT = 0,
    WINDOWALIGN_TOP = 1,
    WINDOWALIGN_RIGHT = 2,
    WINDOWALIGN_BOTTOM = 3
};

inline constexpr uint16_t SPLITWINDOW_APPEND = 0xFFFF;
inline constexpr uint16_t SPLITWINDOW_ITEM_NOTFOUND = 0xFFFF;
inline constexpr long SPLITWINDOW_BARSIZE = 4; // pixels between neighbours

class SplitWindow : public Window {
public:
    explicit SplitWindow(Window* parent, WinBits style = 0);

    // An item showing `w` (borrowed) in set `setId` at position `pos`.
    void InsertItem(uint16_t id, Window* w, long size, uint16_t pos, uint16_t setId,
                    SplitWindowItemBits bits = 0);
    // A nested set, whose items are given with its id as their setId.
    void InsertItem(uint16_t id, long size, uint16_t pos, uint16_t setId,
                    SplitWindowItemBits bits = 0);
    // Removes the item (a set with everything in it).
    void RemoveItem(uint16_t id);
    void Clear();

    void SetAlign(WindowAlign align);
    [[nodiscard]] WindowAlign GetAlign() const { return m_align; }

    [[nodiscard]] bool IsItemValid(uint16_t id) const;
    void SetItemSize(uint16_t id, long size);
    [[nodiscard]] long GetItemSize(uint16_t id) const; // as last set or dragged; 0 when absent
    [[nodiscard]] uint16_t GetSet(uint16_t id) const;  // SPLITWINDOW_ITEM_NOTFOUND when absent
    [[nodiscard]] uint16_t GetItemCount(uint16_t setId = 0) const;
    [[nodiscard]] uint16_t GetItemId(uint16_t setId, uint16_t pos) const;
    [[nodiscard]] Window* GetItemWindow(uint16_t id) const;
    // Where the item was placed by the last layout, in pixels.
    [[nodiscard]] Rectangle GetItemRectPixel(uint16_t id) const;

    // Places every item in the output area (also after every change).
    void Resize() override;
    void Paint(const Rectangle& rect) override;
    void MouseButtonDown(const MouseEvent& ev) override;
    void MouseMove(const MouseEvent& ev) override;
    void MouseButtonUp(const MouseEvent& ev) override;

private:
    struct Item {
        uint16_t id = 0;
        uint16_t set = 0;
        Window* window = nullptr; // null for a set
        long size = 0;
        SplitWindowItemBits bits = 0;
        Rectangle rect; // last layout
    };
    struct Bar {
        Rectangle rect;
        uint16_t before = 0, after = 0; // item ids on either side
        bool across = false;            // items side by side (bar is vertical)
    };
    void Insert(Item item, uint16_t pos);
    void Layout();
    void LayoutSet(uint16_t setId, const Rectangle& area, bool across);
    std::vector<Item*> ItemsOf(uint16_t setId);
    Item* Find(uint16_t id);
    const Item* Find(uint16_t id) const;
    void MoveBar(const Bar& bar, long delta);
    [[nodiscard]] const Bar* BarAt(Point p) const;

    std::vector<Item> m_items; // in set order: an item's position is its index among its set's
    std::vector<Bar> m_bars;
    WindowAlign m_align = WINDOWALIGN_LEFT;
    int m_dragBar = -1;   // index into m_bars while a bar is dragged
    long m_dragStart = 0; // pointer position (along the drag axis) at the last move
};

} // namespace qk
