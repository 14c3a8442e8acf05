// ListBox: a list of text entries with one (or several) selected.
#pragma once

#include "platform/ui/Control.h"

class QListWidget;

namespace qk {

inline constexpr uint16_t LISTBOX_ENTRY_NOTFOUND = 0xFFFF;
inline constexpr uint16_t LISTBOX_APPEND = 0xFFFF;

class ListBox : public Control {
public:
    ListBox(Window* parent, WinBits style = 0);

    // Inserts at pos (LISTBOX_APPEND: at the end, or sorted with WB_SORT);
    // answers the position taken.
    uint16_t InsertEntry(const String& text, uint16_t pos = LISTBOX_APPEND);
    void RemoveEntry(uint16_t pos);
    void Clear();
    [[nodiscard]] uint16_t GetEntryCount() const;
    [[nodiscard]] String GetEntry(uint16_t pos) const;
    void SetEntryText(const String& text, uint16_t pos);
    [[nodiscard]] uint16_t GetEntryPos(const String& text) const;
    void SetEntryData(uint16_t pos, void* data);
    [[nodiscard]] void* GetEntryData(uint16_t pos) const;

    void SelectEntryPos(uint16_t pos, bool select = true);
    void SelectEntry(const String& text, bool select = true);
    [[nodiscard]] uint16_t GetSelectEntryPos() const; // LISTBOX_ENTRY_NOTFOUND when none
    [[nodiscard]] String GetSelectEntry() const;
    [[nodiscard]] uint16_t GetSelectEntryCount() const;
    [[nodiscard]] bool IsEntryPosSelected(uint16_t pos) const;
    void SetNoSelection();

    // Selection changed by the user; double click.
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    void SetDoubleClickHdl(Hdl h) { m_doubleClickHdl = std::move(h); }

private:
    QListWidget* Native() const;
    Hdl m_selectHdl, m_doubleClickHdl;
    bool m_settingSelection = false;
};

} // namespace qk
