// MultiLineEdit: QPlainTextEdit wrapper; the modify handler runs for user
// edits only, not for SetText.
#include "platform/ui/MultiLineEdit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <algorithm>

namespace qk {

MultiLineEdit::MultiLineEdit(Window* parent, WinBits style)
    : Control(parent, new QPlainTextEdit, style)
{
    // The read-only state comes from WB_READONLY.
    SetReadOnly(style & WB_READONLY);
    QObject::connect(Native(), &QPlainTextEdit::textChanged, [this] {
        // textChanged fires inside setPlainText as well, so this flag keeps SetNativeText from
        // calling the modify handler.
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

void MultiLineEdit::SetSelection(size_t start, size_t end)
{
    if (!Native())
        return;
    // The document counts UTF-16 units; the caller counts code points.
    const QString text = Native()->toPlainText();
    // Walks the given number of code points, stepping two units over a surrogate pair, and stops
    // at the end of the text. In "a😀b", code point 2 becomes unit 3, and any count past the end
    // clamps to the text size.
    auto unitOf = [&text](size_t codePoints) {
        qsizetype unit = 0;
        for (size_t n = 0; n < codePoints && unit < text.size(); ++n)
            unit += text.at(unit).isHighSurrogate() && unit + 1 < text.size() ? 2 : 1;
        return int(unit);
    };
    QTextCursor cursor = Native()->textCursor();
    cursor.setPosition(unitOf(start));
    // The anchor stays at start, and an end before start gives an empty selection there.
    cursor.setPosition(unitOf(std::max(start, end)), QTextCursor::KeepAnchor);
    Native()->setTextCursor(cursor);
}

bool MultiLineEdit::HasSelection() const
{
    return Native() && Native()->textCursor().hasSelection();
}

String MultiLineEdit::GetSelected() const
{
    if (!Native())
        return String();
    // Qt separates the lines of a selection with U+2029.
    return String(Native()->textCursor().selectedText().replace(QChar(0x2029), '\n').toStdString());
}

void MultiLineEdit::SetNativeText(const QString& t)
{
    if (!Native())
        return;
    m_settingText = true;
    // Framework text doubles each "&", while the widget holds single ones. "A && B" is shown as "A
    // & B", and GetNativeText doubles it back.
    Native()->setPlainText(QString(t).replace("&&", "&"));
    m_settingText = false;
}

QString MultiLineEdit::GetNativeText() const
{
    return Native() ? Native()->toPlainText().replace("&", "&&") : QString();
}

} // namespace qk
