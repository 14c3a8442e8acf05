// Plain records that the resource manager hands out: menus, toolboxes,
// accelerators, dialog layouts, images and string lists.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qk {

// Modifier bits of an accelerator key code (or-ed with the key itself).
inline constexpr uint16_t RES_KEY_SHIFT = 0x1000;
inline constexpr uint16_t RES_KEY_MOD1 = 0x2000; // the first modifier (Ctrl)
inline constexpr uint16_t RES_KEY_MOD2 = 0x4000; // the second modifier (Alt)
inline constexpr uint16_t RES_KEY_CODE_MASK = 0x0FFF;

struct ResStringListEntry {
    String text;
    int64_t value = 0; // 0 unless the entry gives one
};

struct ResImage {
    uint32_t id = 0;
    String path; // absolute path of the image file inside the resource folder
    // Pixels of this colour (0xRRGGBB) are transparent; absent: none are.
    std::optional<uint32_t> maskColor;
};

struct ResMenuItem {
    uint16_t id = 0;        // command id; 0 for separators and submenu titles
    bool separator = false; // a separator has no other fields
    String text;            // "~" marks the mnemonic character ("~Open")
    String accelText;       // shown beside the text, e.g. "Ctrl+O"; display only
    bool checkable = false;
    std::vector<ResMenuItem> submenu; // non-empty: this item opens a popup
};

struct ResMenu {
    uint32_t id = 0;
    std::vector<ResMenuItem> items;
};

struct ResToolBoxItem {
    uint16_t id = 0; // command id; 0 for separators
    bool separator = false;
    String image; // absolute image path; empty when the item has none
    String text;
    String helpText; // quick help / status bar text
    bool checkable = false;
};

struct ResToolBox {
    uint32_t id = 0;
    std::vector<ResToolBoxItem> items;
};

struct ResAccelEntry {
    uint16_t id = 0;        // command id the key triggers
    uint16_t keyCode = 0;   // platform key code without modifiers (0x200 = A, 0x500 = Return)
    uint16_t modifiers = 0; // RES_KEY_SHIFT | RES_KEY_MOD1 | RES_KEY_MOD2
    [[nodiscard]] uint16_t GetFullCode() const { return uint16_t(keyCode | modifiers); }
};

struct ResAccelerator {
    uint32_t id = 0;
    std::vector<ResAccelEntry> entries;
};

enum class ResControlKind {
    PushButton,
    OKButton,
    CancelButton,
    HelpButton,
    MenuButton,
    ImageButton,
    CheckBox,
    RadioButton,
    TriStateBox,
    FixedText,
    FixedLine,
    FixedImage,
    GroupBox,
    Edit,
    MultiLineEdit,
    SpinField,
    NumericField,
    DateField,
    TimeField,
    ListBox,
    ComboBox,
    ScrollBar,
    TabControl,
    Window,     // an empty child window the code fills in (preview, browse box ...)
    MoreButton, // shows and hides the dialog's extended part; "value": its height
};

// One page of a tab control: the tab page resource id and its tab text.
struct ResTabPageRef {
    uint16_t pageId = 0;
    String text;
};

// One control of a dialog. Position and size are in dialog units.
struct ResControl {
    uint16_t id = 0; // local id within the dialog; 0 for controls the code never addresses
    ResControlKind kind = ResControlKind::Window;
    String text; // "~" marks the mnemonic character
    String helpText;
    int32_t x = 0, y = 0, width = 0, height = 0;

    // Kind-specific extras; each is left at its default where it does not apply.
    std::vector<String> entries;      // ListBox, ComboBox: initial entries
    std::vector<ResTabPageRef> pages; // TabControl
    String image;                     // FixedImage, ImageButton: absolute image path
    bool isDefault = false;           // push buttons: the default button
    bool checked = false;             // CheckBox, RadioButton: initially set
    bool readOnly = false;            // Edit, MultiLineEdit, fields
    bool dropDown = false;            // ComboBox, ListBox
    bool sorted = false;              // ListBox, ComboBox
    bool multiSelect = false;         // ListBox
    bool group = false;               // starts a new group of radio buttons
    std::optional<int64_t> minValue;  // NumericField, SpinField, ScrollBar
    std::optional<int64_t> maxValue;
    std::optional<int64_t> value;
    uint16_t maxTextLen = 0; // Edit: 0 = no limit
};

enum class ResDialogType { Dialog, TabDialog, TabPage };

struct ResDialog {
    uint32_t id = 0;
    ResDialogType type = ResDialogType::Dialog;
    String title;
    int32_t width = 0, height = 0; // dialog units
    std::vector<ResControl> controls;

    // The control with the given local id, or nullptr.
    [[nodiscard]] const ResControl* FindControl(uint16_t localId) const
    {
        for (const ResControl& c : controls)
            if (c.id == localId && localId != 0)
                return &c;
        return nullptr;
    }
};

} // namespace qk
