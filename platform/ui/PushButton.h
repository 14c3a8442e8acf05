// PushButton and the standard OK, Cancel and Help buttons of a dialog.
#pragma once

#include "platform/ui/Button.h"

namespace qk {

class PushButton : public Button {
public:
    PushButton(Window* parent, WinBits style = 0);
    void SetDefault(bool on);
    [[nodiscard]] bool IsDefault() const;
};

// Without a click handler, ends the dialog it sits in with RET_OK.
class OKButton : public PushButton {
public:
    OKButton(Window* parent, WinBits style = 0);
    void Click() override;
};

// Without a click handler, ends the dialog it sits in with RET_CANCEL.
class CancelButton : public PushButton {
public:
    CancelButton(Window* parent, WinBits style = 0);
    void Click() override;
};

// Without a click handler, does nothing (help is not shown modally).
class HelpButton : public PushButton {
public:
    HelpButton(Window* parent, WinBits style = 0);
};

} // namespace qk
