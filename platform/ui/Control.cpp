// Control: text access common to all controls.
#include "platform/ui/Control.h"

namespace qk {

QString MnemonicText(const String& text)
{
    QString in = QString::fromStdString(text), out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // "~~" gives a literal tilde, a single "~" becomes Qt's mnemonic "&", and a literal "&" is
        // doubled so Qt shows it: "A~b&c~~" becomes "A&b&&c~".
        if (in[i] == '~' && i + 1 < in.size() && in[i + 1] == '~') {
            out += '~';
            ++i;
        } else if (in[i] == '~')
            out += '&';
        else if (in[i] == '&')
            out += "&&";
        else
            out += in[i];
    }
    return out;
}

void Control::SetText(const String& text)
{
    SetNativeText(MnemonicText(text));
}

String Control::GetText() const
{
    QString t = GetNativeText();
    // "&&" is parked as a private-use character so that removing the single mnemonic ampersands
    // leaves it intact; "A&b&&c~" comes back as "Ab&c~".
    t.replace("&&", QString(QChar(0xE000)));
    t.remove('&');
    t.replace(QChar(0xE000), '&');
    return String(t.toStdString());
}

void Control::SetNativeText(const QString& text)
{
    // Controls without their own text use the widget's window title.
    if (QWidget* w = GetQWidget())
        w->setWindowTitle(text);
}

QString Control::GetNativeText() const
{
    QWidget* w = GetQWidget();
    return w ? w->windowTitle() : QString();
}

} // namespace qk
