// CheckBox: an on/off (or, tri-state, undetermined) choice.
#pragma once

#include "platform/ui/Button.h"

namespace qk {

enum TriState : int { STATE_NOCHECK = 0, STATE_CHECK = 1, STATE_DONTKNOW = 2 };

class CheckBox : public Button {
public:
    CheckBox(Window* parent, WinBits style = 0, bool triState = false);
    void Check(bool on = true);
    [[nodiscard]] bool IsChecked() const;
    void SetState(TriState s);
    [[nodiscard]] TriState GetState() const;
};

} // namespace qk
