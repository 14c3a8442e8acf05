// Edit: a one-line text field.
#pragma once

#include "platform/ui/Control.h"

class QLineEdit;

namespace qk {

class Edit : public Control {
public:
    Edit(Window* parent, WinBits style = 0);
    void SetMaxTextLen(uint16_t len); // 0: no limit
    void SetReadOnly(bool on = true);
    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }
    // Set by the user's edits, cleared by SetText and ClearModifyFlag.
    [[nodiscard]] bool IsModified() const;
    void SetModifyFlag();
    void ClearModifyFlag();

protected:
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;

private:
    QLineEdit* Native() const;
    Hdl m_modifyHdl;
};

} // namespace qk
