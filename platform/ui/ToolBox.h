// ToolBox: a row of buttons (image, text or both), each with an id, state
// and quick help; pressing one calls the select handler with it current.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Hdl.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QToolBar;

namespace qk {

class ResMgr;

inline constexpr uint16_t TOOLBOX_APPEND = 0xFFFF;
inline constexpr uint16_t TOOLBOX_ITEM_NOTFOUND = 0xFFFF;

// Item bits.
using ToolBoxItemBits = uint16_t;
inline constexpr ToolBoxItemBits TIB_CHECKABLE = 0x0001; // can show a pressed (checked) state
inline constexpr ToolBoxItemBits TIB_AUTOCHECK = 0x0002; // a press toggles the checked state

enum class ToolBoxItemType { DontKnow, Button, Separator };
enum ButtonType : uint16_t { BUTTON_SYMBOL = 0, BUTTON_TEXT = 1, BUTTON_SYMBOLTEXT = 2 };

class ToolBox : public Window {
public:
    explicit ToolBox(Window* parent, WinBits style = 0);
    // The buttons of toolbox resource `id`; see IsValid().
    ToolBox(Window* parent, const ResMgr& mgr, uint32_t id, WinBits style = 0);
    ~ToolBox() override;

    [[nodiscard]] bool IsValid() const { return m_error.empty(); }
    [[nodiscard]] const String& GetError() const { return m_error; }

    void InsertItem(uint16_t id, const Image& image, const String& text, ToolBoxItemBits bits = 0,
                    uint16_t pos = TOOLBOX_APPEND);
    void InsertItem(uint16_t id, const Image& image, ToolBoxItemBits bits = 0,
                    uint16_t pos = TOOLBOX_APPEND);
    void InsertItem(uint16_t id, const String& text, ToolBoxItemBits bits = 0,
                    uint16_t pos = TOOLBOX_APPEND);
    void InsertSeparator(uint16_t pos = TOOLBOX_APPEND);
    void RemoveItem(uint16_t pos);
    void Clear();

    [[nodiscard]] uint16_t GetItemCount() const { return uint16_t(m_items.size()); }
    [[nodiscard]] uint16_t GetItemId(uint16_t pos) const; // 0 for separators and past the end
    [[nodiscard]] uint16_t GetItemPos(uint16_t id) const; // TOOLBOX_ITEM_NOTFOUND when absent
    [[nodiscard]] ToolBoxItemType GetItemType(uint16_t pos) const;

    void SetItemText(uint16_t id, const String& text);
    [[nodiscard]] String GetItemText(uint16_t id) const;
    void SetItemImage(uint16_t id, const Image& image);
    [[nodiscard]] Image GetItemImage(uint16_t id) const;
    void SetQuickHelpText(uint16_t id, const String& text);
    [[nodiscard]] String GetQuickHelpText(uint16_t id) const;
    void SetHelpId(uint16_t id, uint32_t helpId);
    [[nodiscard]] uint32_t GetHelpId(uint16_t id) const;
    using Window::GetHelpId;
    using Window::SetHelpId;
    using Window::SetQuickHelpText;
    void EnableItem(uint16_t id, bool enable = true);
    [[nodiscard]] bool IsItemEnabled(uint16_t id) const;
    void CheckItem(uint16_t id, bool check = true);
    [[nodiscard]] bool IsItemChecked(uint16_t id) const;
    [[nodiscard]] ToolBoxItemBits GetItemBits(uint16_t id) const;

    void SetButtonType(ButtonType type);
    [[nodiscard]] ButtonType GetButtonType() const { return m_buttonType; }
    // The window size that shows every button on `lines` lines.
    [[nodiscard]] Size CalcWindowSizePixel(uint16_t lines = 1) const;
    [[nodiscard]] uint16_t GetLineCount() const { return 1; }

    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    // The item pressed last (valid inside the select handler).
    [[nodiscard]] uint16_t GetCurItemId() const { return m_curItemId; }
    // Presses item `id` as the user would; false when it is absent or disabled.
    bool SelectItem(uint16_t id);
    // Called for every press; the default runs the select handler.
    virtual void Select();

    [[nodiscard]] QToolBar* GetQToolBar() const;

private:
    struct Item;
    Item* Find(uint16_t id) const;
    void Insert(std::unique_ptr<Item> item, uint16_t pos);
    void Sync(Item& item);
    void Pressed(uint16_t id);

    std::vector<std::unique_ptr<Item>> m_items;
    ButtonType m_buttonType = BUTTON_SYMBOL;
    Hdl m_selectHdl;
    uint16_t m_curItemId = 0;
    String m_error;
};

} // namespace qk
