// QkTabListBox: a list of rows whose texts are split at tab characters into
// columns starting at given tab stops, with an optional check button in
// front of each row. Whole rows are highlighted when selected.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Hdl.h"

#include <cstdint>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace qk {

class QkTabListBox : public Control {
public:
    static constexpr uint32_t LIST_APPEND = 0xFFFFFFFF;
    static constexpr uint32_t ENTRY_NOTFOUND = 0xFFFFFFFF;

    explicit QkTabListBox(Window* parent, WinBits style = 0);
    ~QkTabListBox() override;

    // A row at `pos` (LIST_APPEND: at the end) whose columns are the
    // tab-separated parts of `text`; answers the position taken.
    uint32_t InsertEntry(const String& text, uint32_t pos = LIST_APPEND, void* userData = nullptr);
    // Positions at or behind the row count are ignored by every call.
    void RemoveEntry(uint32_t pos);
    void Clear();
    [[nodiscard]] uint32_t GetEntryCount() const;
    // The text of one column (empty behind the row's last column).
    [[nodiscard]] String GetEntryText(uint32_t pos, uint16_t column) const;
    void SetEntryText(const String& text, uint32_t pos, uint16_t column);
    [[nodiscard]] void* GetEntryData(uint32_t pos) const;
    void SetEntryData(uint32_t pos, void* data);

    // Where the columns start, in pixels from the box's left edge; the check
    // button (when enabled) stands left of the first stop.
    void SetTabs(const std::vector<long>& pixels);
    // The width of `text` in the box's font, in pixels.
    [[nodiscard]] long GetTextWidthPixel(const String& text) const;
    // The width the platform's check button takes, in pixels.
    [[nodiscard]] long GetCheckButtonWidth() const;
    void EnableCheckButton(bool enable);
    [[nodiscard]] bool IsCheckButtonEnabled() const { return m_checkButtons; }
    // Sets a row's check button by code; the handler is not called.
    void SetCheckButtonState(uint32_t pos, bool checked);
    [[nodiscard]] bool GetCheckButtonState(uint32_t pos) const;
    // What a user's click on a row's check button does: toggles it and calls
    // the check-button handler.
    void ClickCheckButton(uint32_t pos);
    // The row whose check button the user changed, while its handler runs.
    [[nodiscard]] uint32_t GetHdlEntryPos() const { return m_hdlPos; }

    // Selection by code; the select handler is not called.
    void SelectEntryPos(uint32_t pos, bool select = true);
    [[nodiscard]] bool IsEntryPosSelected(uint32_t pos) const;
    [[nodiscard]] uint32_t GetSelectEntryPos() const; // ENTRY_NOTFOUND when none

    // Handlers, called for the user's changes only.
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    void SetCheckButtonHdl(Hdl h) { m_checkButtonHdl = std::move(h); }

private:
    [[nodiscard]] QTreeWidget* View() const;
    [[nodiscard]] QTreeWidgetItem* Item(uint32_t pos) const;
    void ApplyTabs();
    void UserChangedCheck(QTreeWidgetItem* item);

    std::vector<long> m_tabs;
    Hdl m_selectHdl, m_checkButtonHdl;
    uint32_t m_hdlPos = ENTRY_NOTFOUND;
    int m_byCode = 0; // > 0 while code changes items (no handlers)
    bool m_checkButtons = false;
};

} // namespace qk
