// Button: QAbstractButton wrapper; clicks go to Click().
#include "platform/ui/Button.h"

#include <QAbstractButton>

namespace qk {

Button::Button(Window* parent, QAbstractButton* native, WinBits style)
    : Control(parent, native, style)
{
    // The clicked signal fires for user clicks and for Press alike, so an override of Click sees
    // both.
    QObject::connect(native, &QAbstractButton::clicked, [this] { Click(); });
}

QAbstractButton* Button::Native() const
{
    return static_cast<QAbstractButton*>(GetQWidget());
}

void Button::Click()
{
    CallHdl(m_clickHdl, this);
}

void Button::Press()
{
    // click() emits clicked, which reaches Click through the connection made in the constructor.
    if (QAbstractButton* b = Native())
        b->click();
}

void Button::SetNativeText(const QString& t)
{
    if (Native())
        Native()->setText(t);
}
QString Button::GetNativeText() const
{
    return Native() ? Native()->text() : QString();
}

} // namespace qk
