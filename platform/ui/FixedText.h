// FixedText: a text label.
#pragma once

#include "platform/ui/Control.h"

class QLabel;

namespace qk {

class FixedText : public Control {
public:
    FixedText(Window* parent, WinBits style = 0);
    // The control its mnemonic moves the focus to (borrowed; null: none).
    // Without one the mnemonic is not shown.
    void SetBuddy(Window* buddy);

protected:
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;

private:
    QLabel* Label() const;
    void Display();
    QString m_text; // with "&" mnemonics
};

} // namespace qk
