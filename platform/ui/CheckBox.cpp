// CheckBox: QCheckBox wrapper.
#include "platform/ui/CheckBox.h"

#include <QCheckBox>

namespace qk {

CheckBox::CheckBox(Window* parent, WinBits style, bool triState)
    : Button(parent, new QCheckBox, style)
{
    // With triState the user's clicks also reach the undetermined state.
    static_cast<QCheckBox*>(Native())->setTristate(triState);
}

void CheckBox::Check(bool on)
{
    // Check(false) also clears an undetermined state.
    SetState(on ? STATE_CHECK : STATE_NOCHECK);
}
bool CheckBox::IsChecked() const
{
    // The undetermined state counts as not checked.
    return GetState() == STATE_CHECK;
}

void CheckBox::SetState(TriState s)
{
    // Any value other than STATE_CHECK and STATE_DONTKNOW unchecks the box.
    if (auto* c = static_cast<QCheckBox*>(Native()))
        c->setCheckState(s == STATE_CHECK      ? Qt::Checked
                         : s == STATE_DONTKNOW ? Qt::PartiallyChecked
                                               : Qt::Unchecked);
}

TriState CheckBox::GetState() const
{
    auto* c = static_cast<QCheckBox*>(Native());
    if (!c)
        return STATE_NOCHECK;
    switch (c->checkState()) {
    case Qt::Checked: return STATE_CHECK;
    case Qt::PartiallyChecked: return STATE_DONTKNOW;
    default: return STATE_NOCHECK;
    }
}

} // namespace qk
