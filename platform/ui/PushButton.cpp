// PushButton: QPushButton wrapper; OK and Cancel end their dialog.
#include "platform/ui/PushButton.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/MessBox.h"

#include <QPushButton>

namespace qk {

namespace {
// The dialog a control sits in, through its parent windows.
Dialog* FindDialog(Window* w)
{
    // Walks up through each parent, so a button nested in groups or pages still reaches its
    // dialog; null when no ancestor is a Dialog.
    for (; w; w = w->GetParent())
        if (auto* d = dynamic_cast<Dialog*>(w))
            return d;
    return nullptr;
}
} // namespace

PushButton::PushButton(Window* parent, WinBits style) : Button(parent, new QPushButton, style)
{
    // A style with WB_DEFBUTTON makes this the default button from the start.
    if (style & WB_DEFBUTTON)
        SetDefault(true);
}

void PushButton::SetDefault(bool on)
{
    if (auto* b = static_cast<QPushButton*>(GetQWidget()))
        b->setDefault(on);
}

bool PushButton::IsDefault() const
{
    auto* b = static_cast<QPushButton*>(GetQWidget());
    return b && b->isDefault();
}

OKButton::OKButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    Control::SetText(String("OK"));
}

void OKButton::Click()
{
    // A click handler takes precedence: only the base Click runs and the dialog is not ended here.
    // Without one, the dialog ends with RET_OK, or nothing happens when the button sits in no
    // dialog.
    if (HasClickHdl())
        PushButton::Click();
    else if (Dialog* d = FindDialog(GetParent()))
        d->EndDialog(RET_OK);
}

CancelButton::CancelButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    Control::SetText(String("Cancel"));
}

void CancelButton::Click()
{
    // Same rule as OKButton::Click, ending the dialog with RET_CANCEL.
    if (HasClickHdl())
        PushButton::Click();
    else if (Dialog* d = FindDialog(GetParent()))
        d->EndDialog(RET_CANCEL);
}

// HelpButton has no Click override, so a click runs only the base behaviour.
HelpButton::HelpButton(Window* parent, WinBits style) : PushButton(parent, style)
{
    Control::SetText(String("Help"));
}

} // namespace qk
