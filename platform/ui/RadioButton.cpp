// RadioButton: QRadioButton wrapper (auto-exclusive among siblings).
#include "platform/ui/RadioButton.h"

#include <QRadioButton>

namespace qk {

RadioButton::RadioButton(Window* parent, WinBits style) : Button(parent, new QRadioButton, style) {}

void RadioButton::Check(bool on)
{
    if (Native())
        Native()->setChecked(on);
}
bool RadioButton::IsChecked() const
{
    return Native() && Native()->isChecked();
}

} // namespace qk
