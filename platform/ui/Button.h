// Button: the common base of push buttons, check boxes and radio buttons.
#pragma once

#include "platform/ui/Control.h"

class QAbstractButton;

namespace qk {

class Button : public Control {
public:
    void SetClickHdl(Hdl h) { m_clickHdl = std::move(h); }
    // What a click does: the handler when set, else the button's own action.
    virtual void Click();
    // Presses the button as the user would (the click runs from here).
    void Press();

protected:
    Button(Window* parent, QAbstractButton* native, WinBits style);
    void SetNativeText(const QString& text) override;
    QString GetNativeText() const override;
    QAbstractButton* Native() const;
    [[nodiscard]] bool HasClickHdl() const { return m_clickHdl.IsSet(); }

private:
    Hdl m_clickHdl;
};

} // namespace qk
