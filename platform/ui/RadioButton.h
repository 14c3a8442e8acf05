// RadioButton: one choice of a group; radio buttons with the same parent
// exclude each other.
#pragma once

#include "platform/ui/Button.h"

namespace qk {

class RadioButton : public Button {
public:
    RadioButton(Window* parent, WinBits style = 0);
    void Check(bool on = true);
    [[nodiscard]] bool IsChecked() const;
};

} // namespace qk
