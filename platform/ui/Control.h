// Control: a window over a native Qt widget (button, list, edit ...), placed
// in a dialog by its local id.
#pragma once

#include "platform/ui/Hdl.h"
#include "platform/ui/Window.h"

namespace qk {

class Control : public Window {
public:
    [[nodiscard]] uint16_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint16_t id) { m_localId = id; }
    // The label or contents text of the control.
    void SetText(const String& text);
    [[nodiscard]] String GetText() const;
    void SetGetFocusHdl(Hdl h) { m_getFocusHdl = std::move(h); }
    void SetLoseFocusHdl(Hdl h) { m_loseFocusHdl = std::move(h); }
    void GetFocus() override { CallHdl(m_getFocusHdl, this); }
    void LoseFocus() override { CallHdl(m_loseFocusHdl, this); }

protected:
    Control(Window* parent, QWidget* native, WinBits style) : Window(parent, native, style) {}
    virtual void SetNativeText(const QString& text);
    [[nodiscard]] virtual QString GetNativeText() const;

private:
    uint16_t m_localId = 0;
    Hdl m_getFocusHdl, m_loseFocusHdl;
};

// The visible text of a resource label: "~" marks the mnemonic, "~~" a tilde.
QString MnemonicText(const String& text);

} // namespace qk
