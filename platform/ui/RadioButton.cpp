// RadioButton: QRadioButton wrapper (auto-exclusive among siblings).
#include "platform/ui/RadioButton.h"

#include <QRadioButton>

namespace qk {

RadioButton::RadioButton(Window* parent, WinBits style) : Button(parent, new QRadioButton, style) {}

void RadioButton::Check(bool on)
{
    if (!Native())
        return;
    // Qt refuses to clear the checked button of an exclusive group; a
    // group with none checked is a valid state here.
    const bool exclusive = Native()->autoExclusive();
    if (!on && exclusive)
        Native()->setAutoExclusive(false);
    Native()->setChecked(on);
    if (!on && exclusive)
        Native()->setAutoExclusive(true);
}
bool RadioButton::IsChecked() const
{
    return Native() && Native()->isChecked();
}

} // namespace qk
