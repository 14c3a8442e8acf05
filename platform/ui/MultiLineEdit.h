// MultiLineEdit: a text field of several lines ("\n" separates them).
#pragma once

#include "platform/ui/Control.h"

class QPlainTextEdit;

namespace qk {

class MultiLineEdit : public Control {
public:
    MultiLineEdit(Window* parent, WinBits style = 0);
    void SetReadOnly(bool on = true);
    void SetModifyHdl(Hdl h) { m_modifyHdl = std::move(h); }
    // Inserts the clipboard's text at the cursor.
    void Paste();
    // Selects the characters [start, end) of the text (counted in Unicode
    // code points, line feeds included; clamped to the text).
    void SetSelection(size_t start, size_t end);
    [[nodiscard]] bool HasSelection() const;
    // The selected text ("\n" between lines), empty without a selection.
    [[nodiscard]] String GetSelected() const;

protected:
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;

private:
    QPlainTextEdit* Native() const;
    Hdl m_modifyHdl;
    bool m_settingText = false;
};

} // namespace qk
