// ListBox: QListWidget wrapper. Entry data is a borrowed pointer stored in
// the item; selection changes made by code do not call the select handler.
#include "platform/ui/ListBox.h"

#include <QListWidget>

namespace qk {

// The style fixes the selection mode once: WB_MULTISELECT allows extended (Shift/Ctrl) selection,
// otherwise one entry at a time.
ListBox::ListBox(Window* parent, WinBits style) : Control(parent, new QListWidget, style)
{
    Native()->setSelectionMode(style & WB_MULTISELECT ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    QObject::connect(Native(), &QListWidget::itemSelectionChanged, [this] {
        // Changes made while m_settingSelection is set come from this class's own calls, so only
        // the user's changes reach the select handler.
        if (!m_settingSelection)
            CallHdl(m_selectHdl, this);
    });
    QObject::connect(Native(), &QListWidget::itemDoubleClicked,
                     [this] { CallHdl(m_doubleClickHdl, this); });
}

QListWidget* ListBox::Native() const
{
    return static_cast<QListWidget*>(GetQWidget());
}

uint16_t ListBox::InsertEntry(const String& text, uint16_t pos)
{
    QListWidget* l = Native();
    // Refuses once the list holds LISTBOX_APPEND - 1 entries, so no position or count can reach
    // 0xFFFF, the not-found value; a missing widget also answers not found.
    if (!l || l->count() >= LISTBOX_APPEND - 1)
        return LISTBOX_ENTRY_NOTFOUND;
    const QString t = QString::fromStdString(text);
    // Any position at or past the end appends.
    int at = pos >= l->count() ? l->count() : pos;
    // Sorting applies only to appends: the scan stops at the first entry that sorts after the
    // text, so equal texts go after existing ones; with "a" and "c" listed, "b" lands at 1.
    if (pos == LISTBOX_APPEND && (GetStyle() & WB_SORT)) {
        at = 0;
        while (at < l->count() && QString::localeAwareCompare(l->item(at)->text(), t) <= 0)
            ++at;
    }
    l->insertItem(at, t);
    return uint16_t(at);
}

void ListBox::RemoveEntry(uint16_t pos)
{
    if (!Native() || pos >= Native()->count())
        return;
    m_settingSelection = true; // removing the selected entry is no user choice
    delete Native()->takeItem(pos);
    m_settingSelection = false;
}

void ListBox::Clear()
{
    if (!Native())
        return;
    // Clearing drops the selection too, which must not look like a user choice.
    m_settingSelection = true;
    Native()->clear();
    m_settingSelection = false;
}
uint16_t ListBox::GetEntryCount() const
{
    return Native() ? uint16_t(Native()->count()) : 0;
}

String ListBox::GetEntry(uint16_t pos) const
{
    return Native() && pos < Native()->count() ? String(Native()->item(pos)->text().toStdString())
                                               : String();
}

void ListBox::SetEntryText(const String& text, uint16_t pos)
{
    if (Native() && pos < Native()->count())
        Native()->item(pos)->setText(QString::fromStdString(text));
}

uint16_t ListBox::GetEntryPos(const String& text) const
{
    const QString t = QString::fromStdString(text);
    // The first entry with exactly this text wins; the comparison is case-sensitive.
    for (int i = 0; Native() && i < Native()->count(); ++i)
        if (Native()->item(i)->text() == t)
            return uint16_t(i);
    return LISTBOX_ENTRY_NOTFOUND;
}

void ListBox::SetEntryData(uint16_t pos, void* data)
{
    // The pointer is kept as an integer in the item's user role; the list never owns or frees it.
    if (Native() && pos < Native()->count())
        Native()->item(pos)->setData(Qt::UserRole,
                                     QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void* ListBox::GetEntryData(uint16_t pos) const
{
    if (!Native() || pos >= Native()->count())
        return nullptr;
    // An entry never given data holds no user-role value, which converts to 0, so null is
    // answered.
    return reinterpret_cast<void*>(Native()->item(pos)->data(Qt::UserRole).value<quintptr>());
}

void ListBox::SelectEntryPos(uint16_t pos, bool select)
{
    if (!Native() || pos >= Native()->count())
        return;
    m_settingSelection = true;
    Native()->item(pos)->setSelected(select);
    // Only selecting moves the current row; deselecting leaves it where it was.
    if (select)
        Native()->setCurrentRow(pos);
    m_settingSelection = false;
}

void ListBox::SelectEntry(const String& text, bool select)
{
    const uint16_t pos = GetEntryPos(text);
    if (pos != LISTBOX_ENTRY_NOTFOUND)
        SelectEntryPos(pos, select);
}

uint16_t ListBox::GetSelectEntryPos() const
{
    // With several selected, the lowest position is answered.
    for (int i = 0; Native() && i < Native()->count(); ++i)
        if (Native()->item(i)->isSelected())
            return uint16_t(i);
    return LISTBOX_ENTRY_NOTFOUND;
}

String ListBox::GetSelectEntry() const
{
    // With nothing selected the not-found position lies past the end, so an empty String comes
    // back.
    return GetEntry(GetSelectEntryPos());
}
uint16_t ListBox::GetSelectEntryCount() const
{
    return Native() ? uint16_t(Native()->selectedItems().size()) : 0;
}

bool ListBox::IsEntryPosSelected(uint16_t pos) const
{
    return Native() && pos < Native()->count() && Native()->item(pos)->isSelected();
}

void ListBox::SetNoSelection()
{
    if (!Native())
        return;
    m_settingSelection = true;
    Native()->clearSelection();
    m_settingSelection = false;
}

} // namespace qk
