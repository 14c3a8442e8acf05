// FixedText: QLabel wrapper.
#include "platform/ui/FixedText.h"

#include <QLabel>

namespace qk {

FixedText::FixedText(Window* parent, WinBits style) : Control(parent, new QLabel, style)
{
    // Long texts wrap and start at the top-left corner.
    Label()->setWordWrap(true);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* FixedText::Label() const
{
    return static_cast<QLabel*>(GetQWidget());
}
void FixedText::SetNativeText(const QString& t)
{
    // m_text keeps the "&" marks, so GetNativeText returns the text exactly as set while Display
    // derives what is shown.
    m_text = t;
    Display();
}

QString FixedText::GetNativeText() const
{
    return m_text;
}

void FixedText::SetBuddy(Window* buddy)
{
    if (!Label())
        return;
    Label()->setBuddy(buddy ? buddy->GetQWidget() : nullptr);
    // Having a buddy or not decides whether the marks are shown, so the text is laid out again.
    Display();
}

void FixedText::Display()
{
    QLabel* l = Label();
    if (!l)
        return;
    if (l->buddy()) {
        l->setText(m_text);
        return;
    }
    // A label without a buddy would show the "&" itself.
    QString shown = m_text;
    // "&&" is parked as a placeholder character so removing the single marks keeps literal
    // ampersands: "Save && &Quit" becomes "Save & Quit".
    shown.replace("&&", QString(QChar(0xE000)));
    shown.remove('&');
    shown.replace(QChar(0xE000), '&');
    l->setText(shown);
}

} // namespace qk
