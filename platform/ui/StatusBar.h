// StatusBar: a line along the bottom of a window with a free text on the
// left and fields on the right, each with an id, width and text; fields
// marked SIB_USERDRAW are drawn by UserDraw.
#pragma once

#include "platform/ui/Window.h"

#include <vector>

namespace qk {

using StatusBarItemBits = uint16_t;
inline constexpr StatusBarItemBits SIB_LEFT = 0x0001; // text alignment in the field
inline constexpr StatusBarItemBits SIB_CENTER = 0x0002;
inline constexpr StatusBarItemBits SIB_RIGHT = 0x0004;
inline constexpr StatusBarItemBits SIB_IN = 0x0008;       // sunken frame
inline constexpr StatusBarItemBits SIB_OUT = 0x0010;      // raised frame
inline constexpr StatusBarItemBits SIB_FLAT = 0x0020;     // no frame
inline constexpr StatusBarItemBits SIB_USERDRAW = 0x0080; // drawn by UserDraw

inline constexpr uint16_t STATUSBAR_APPEND = 0xFFFF;
inline constexpr uint16_t STATUSBAR_ITEM_NOTFOUND = 0xFFFF;
inline constexpr long STATUSBAR_OFFSET = 5; // default gap before a field, pixels

// What a user-drawn field gets: the device to draw on (pixels) and where.
struct UserDrawEvent {
    OutputDevice* device = nullptr;
    Rectangle rect;
    uint16_t itemId = 0;
};

class StatusBar : public Window {
public:
    explicit StatusBar(Window* parent, WinBits style = 0);

    // A field `width` pixels wide after a gap of `offset` pixels.
    void InsertItem(uint16_t id, long width, StatusBarItemBits bits = SIB_CENTER | SIB_IN,
                    long offset = STATUSBAR_OFFSET, uint16_t pos = STATUSBAR_APPEND);
    void RemoveItem(uint16_t id);
    void Clear();
    [[nodiscard]] uint16_t GetItemCount() const { return uint16_t(m_items.size()); }
    [[nodiscard]] uint16_t GetItemId(uint16_t pos) const;
    [[nodiscard]] uint16_t GetItemPos(uint16_t id) const;
    [[nodiscard]] StatusBarItemBits GetItemBits(uint16_t id) const;
    // Where the field lies in the bar now, in pixels (empty when absent).
    [[nodiscard]] Rectangle GetItemRect(uint16_t id) const;
    void SetItemText(uint16_t id, const String& text);
    [[nodiscard]] String GetItemText(uint16_t id) const;

    // The free text left of the fields (the window title is not shown).
    void SetText(const String& text);
    [[nodiscard]] String GetText() const { return m_text; }

    // The height that shows a line of text with its frame; the width asked.
    [[nodiscard]] Size CalcWindowSizePixel() const;

    void Paint(const Rectangle& rect) override;
    void Resize() override { Invalidate(); }
    // Draws a SIB_USERDRAW field; the default draws nothing.
    virtual void UserDraw(const UserDrawEvent& ev);

private:
    struct Item {
        uint16_t id;
        long width, offset;
        StatusBarItemBits bits;
        String text;
    };
    const Item* Find(uint16_t id) const;

    std::vector<Item> m_items;
    String m_text;
};

} // namespace qk
