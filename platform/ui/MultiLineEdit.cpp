// MultiLineEdit: QPlainTextEdit wrapper; the modify handler runs for user
// edits only, not for SetText.
#include "platform/ui/MultiLineEdit.h"

#include <QPlainTextEdit>

namespace qk {

MultiLineEdit::MultiLineEdit(Window* parent, WinBits style)
    : Control(parent, new QPlainTextEdit, style)
{
    SetReadOnly(style & WB_READONLY);
    QObject::connect(Native(), &QPlainTextEdit::textChanged, [this] {
        if (!m_settingText)
            CallHdl(m_modifyHdl, this);
    });
}

QPlainTextEdit* MultiLineEdit::Native() const
{
    return static_cast<QPlainTextEdit*>(GetQWidget());
}
void MultiLineEdit::SetReadOnly(bool on)
{
    if (Native())
        Native()->setReadOnly(on);
}
void MultiLineEdit::Paste()
{
    if (Native())
        Native()->paste();
}

void MultiLineEdit::SetNativeText(const QString& t)
{
    if (!Native())
        return;
    m_settingText = true;
    Native()->setPlainText(QString(t).replace("&&", "&"));
    m_settingText = false;
}

QString MultiLineEdit::GetNativeText() const
{
    return Native() ? Native()->toPlainText().replace("&", "&&") : QString();
}

} // namespace qk
