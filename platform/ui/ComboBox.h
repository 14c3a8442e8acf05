// ComboBox: an edit field with a drop-down list of entries.
#pragma once

#include "platform/ui/Control.h"

class QComboBox;

namespace qk {

class ComboBox : public Control {
public:
    ComboBox(Window* parent, WinBits style = 0);
    uint16_t InsertEntry(const String& text, uint16_t pos = 0xFFFF);
    void RemoveEntry(uint16_t pos);
    void Clear();
    [[nodiscard]] uint16_t GetEntryCount() const;
    [[nodiscard]] String GetEntry(uint16_t pos) const;
    void SetSelectHdl(Hdl h) { m_selectHdl = std::move(h); }
    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }
    [[nodiscard]] uint16_t GetEntryPos(const String& text) const; // 0xFFFF when absent
    // The entry shown (a read-only box shows one of its entries); selecting
    // by code calls no handler.
    void SelectEntryPos(uint16_t pos);
    [[nodiscard]] uint16_t GetSelectEntryPos() const; // 0xFFFF when none
    [[nodiscard]] String GetSelectEntry() const;
    // Set by the user's edits of the field, cleared by SetText and
    // ClearModifyFlag.
    [[nodiscard]] bool IsModified() const;
    void SetModifyFlag();
    void ClearModifyFlag();

protected:
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;

private:
    QComboBox* Native() const;
    Hdl m_selectHdl, m_modifyHdl;
};

} // namespace qk
