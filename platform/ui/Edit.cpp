// Edit: QLineEdit wrapper. Text set by code is plain (no mnemonic marks).
#include "platform/ui/Edit.h"

#include <QLineEdit>

namespace qk {

Edit::Edit(Window* parent, WinBits style) : Control(parent, new QLineEdit, style)
{
    // WB_PASSWORD switches the echo mode so typed characters are masked.
    if (style & WB_PASSWORD)
        Native()->setEchoMode(QLineEdit::Password);
    // Always applied, so a style without WB_READONLY explicitly leaves the field editable.
    SetReadOnly(style & WB_READONLY);
    // textEdited fires only for the user's edits, not for setText, so the modify handler never
    // runs for text set by code.
    QObject::connect(Native(), &QLineEdit::textEdited, [this] { CallHdl(m_modifyHdl, this); });
}

QLineEdit* Edit::Native() const
{
    return static_cast<QLineEdit*>(GetQWidget());
}
void Edit::SetMaxTextLen(uint16_t len)
{
    // 0 maps to 32767, QLineEdit's default maximum, which stands for no limit.
    if (Native())
        Native()->setMaxLength(len ? len : 32767);
}
void Edit::SetReadOnly(bool on)
{
    if (Native())
        Native()->setReadOnly(on);
}
void Edit::SetNativeText(const QString& t)
{
    if (Native())
        Native()->setText(QString(t).replace("&&", "&"));
}
QString Edit::GetNativeText() const
{
    // Doubles every "&" that SetNativeText had collapsed, e.g. "A&&B" is shown as "A&B" and read
    // back as "A&&B".
    return Native() ? Native()->text().replace("&", "&&") : QString();
}

bool Edit::IsModified() const
{
    return Native() && Native()->isModified();
}
void Edit::SetModifyFlag()
{
    if (Native())
        Native()->setModified(true);
}
void Edit::ClearModifyFlag()
{
    if (Native())
        Native()->setModified(false);
}

} // namespace qk
