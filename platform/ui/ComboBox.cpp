// ComboBox: editable QComboBox wrapper (entries are not added by typing).
#include "platform/ui/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace qk {

ComboBox::ComboBox(Window* parent, WinBits style) : Control(parent, new QComboBox, style)
{
    // A WB_READONLY box is not editable and so has no line edit; the modify handler below is then
    // never connected. NoInsert keeps typed text out of the entry list.
    Native()->setEditable(!(style & WB_READONLY));
    Native()->setInsertPolicy(QComboBox::NoInsert);
    // activated is emitted only for the user's choices, so setCurrentIndex in SelectEntryPos calls
    // no handler.
    QObject::connect(Native(), &QComboBox::activated, [this] { CallHdl(m_selectHdl, this); });
    if (QLineEdit* e = Native()->lineEdit())
        QObject::connect(e, &QLineEdit::textEdited, [this] { CallHdl(m_modifyHdl, this); });
}

QComboBox* ComboBox::Native() const
{
    return static_cast<QComboBox*>(GetQWidget());
}

uint16_t ComboBox::InsertEntry(const String& text, uint16_t pos)
{
    if (!Native())
        return 0xFFFF;
    const QString edit = Native()->currentText();
    // A position at or beyond the count appends: with 3 entries the default 0xFFFF inserts at 3,
    // and 3 is returned.
    int at = pos >= Native()->count() ? Native()->count() : pos;
    Native()->insertItem(at, QString::fromStdString(text));
    // The field's text is saved and put back because Qt makes the first entry inserted into an
    // empty box current.
    Native()->setEditText(edit); // inserting never changes what the field shows
    return uint16_t(at);
}

void ComboBox::RemoveEntry(uint16_t pos)
{
    if (Native() && pos < Native()->count())
        Native()->removeItem(pos);
}
void ComboBox::Clear()
{
    if (Native())
        Native()->clear();
}
uint16_t ComboBox::GetEntryCount() const
{
    return Native() ? uint16_t(Native()->count()) : 0;
}

String ComboBox::GetEntry(uint16_t pos) const
{
    return Native() && pos < Native()->count() ? String(Native()->itemText(pos).toStdString())
                                               : String();
}

void ComboBox::SetNativeText(const QString& t)
{
    if (Native())
        Native()->setEditText(QString(t).replace("&&", "&"));
}

QString ComboBox::GetNativeText() const
{
    // Every ampersand is doubled so that Control::GetText, which undoubles "&&", gives back the
    // field's text: "A&B" becomes "A&&B" and then "A&B".
    return Native() ? Native()->currentText().replace("&", "&&") : QString();
}

uint16_t ComboBox::GetEntryPos(const String& text) const
{
    // The whole text must match exactly, case included; the first matching entry is returned, and
    // -1 becomes 0xFFFF.
    const int at = Native() ? Native()->findText(QString::fromStdString(text),
                                                 Qt::MatchFixedString | Qt::MatchCaseSensitive)
                            : -1;
    return at < 0 ? 0xFFFF : uint16_t(at);
}

void ComboBox::SelectEntryPos(uint16_t pos)
{
    if (Native() && pos < Native()->count())
        Native()->setCurrentIndex(pos);
}

uint16_t ComboBox::GetSelectEntryPos() const
{
    const int at = Native() ? Native()->currentIndex() : -1;
    return at < 0 ? 0xFFFF : uint16_t(at);
}

String ComboBox::GetSelectEntry() const
{
    return GetEntry(GetSelectEntryPos());
}

bool ComboBox::IsModified() const
{
    // A read-only box has no line edit and is never modified.
    return Native() && Native()->lineEdit() && Native()->lineEdit()->isModified();
}
void ComboBox::SetModifyFlag()
{
    if (Native() && Native()->lineEdit())
        Native()->lineEdit()->setModified(true);
}
void ComboBox::ClearModifyFlag()
{
    if (Native() && Native()->lineEdit())
        Native()->lineEdit()->setModified(false);
}

} // namespace qk
