// QkTabListBox over a QTreeWidget without root decoration: column 0 holds
// the check button (hidden while check buttons are off), columns 1.. the
// row's tab-separated texts; tab stops become column widths.
//
// Invariants (1 checked by ByCode; 2 is where DATA_ROLE is read and written):
//  1. Handlers run only for what the user does (clicks, keys, or
//     ClickCheckButton standing in for a click); while code changes items,
//     m_byCode is above 0 and item signals are ignored.
//  2. A row's user data lives in column 0 under Qt::UserRole.
#include "platform/controls/QkTabListBox.h"

#include "platform/tools/Assert.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>

namespace qk {

namespace {

// Rows are addressed by position. Each method that changes items holds a ByCode guard while it
// edits, so the itemChanged and itemSelectionChanged signals wired in the constructor reach the
// check and select handlers only for user actions. An entry's text is split on tabs into columns 1
// and up, and the column count grows as needed. ApplyTabs turns the stored stop positions into
// column widths. Check changes are reported through UserChangedCheck, which exposes the changed
// row in m_hdlPos only while the check handler runs.
constexpr int DATA_ROLE = Qt::UserRole;

// Counts instead of setting a flag, so a guarded method that calls another guarded one keeps
// signals ignored until the outermost guard ends. Copying is deleted because a copy would
// decrement the shared counter twice.
struct ByCode {
    explicit ByCode(int& n) : m_n(n) { ++m_n; }
    ~ByCode()
    {
        --m_n;
        QK_ASSERT(m_n >= 0, "QkTabListBox", "changes by code nest (1)");
    }
    ByCode(const ByCode&) = delete;
    ByCode& operator=(const ByCode&) = delete;
    int& m_n;
};

} // namespace

QkTabListBox::QkTabListBox(Window* parent, WinBits style) : Control(parent, new QTreeWidget, style)
{
    QTreeWidget* view = View();
    view->setRootIsDecorated(false);
    view->setHeaderHidden(true);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAllColumnsShowFocus(true);
    view->setColumnCount(2);
    view->setColumnHidden(0, true);
    view->header()->setStretchLastSection(true);
    // Only column 0 is watched because that column carries the check state; text changes in other
    // columns come from code under a guard.
    QObject::connect(view, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int column) {
        if (m_byCode == 0 && column == 0)
            UserChangedCheck(item);
    });
    QObject::connect(view, &QTreeWidget::itemSelectionChanged, [this] {
        if (m_byCode == 0)
            CallHdl(m_selectHdl, this);
    });
}

QkTabListBox::~QkTabListBox() = default;

QTreeWidget* QkTabListBox::View() const
{
    return static_cast<QTreeWidget*>(GetQWidget());
}

QTreeWidgetItem* QkTabListBox::Item(uint32_t pos) const
{
    QTreeWidget* view = View();
    // Any position at or beyond the row count gives null, which the callers below treat as no
    // change or an empty result.
    return view && pos < uint32_t(view->topLevelItemCount()) ? view->topLevelItem(int(pos))
                                                             : nullptr;
}

uint32_t QkTabListBox::InsertEntry(const String& text, uint32_t pos, void* userData)
{
    ByCode guard(m_byCode);
    QTreeWidget* view = View();
    auto* item = new QTreeWidgetItem;
    int column = 1;
    size_t start = 0;
    // Example: the text "a\tb" puts "a" in column 1 and "b" in column 2; a text without tabs fills
    // only column 1, and an empty text still sets column 1 to an empty string.
    for (;;) {
        const size_t tab = text.find('\t', start);
        const String part(text.substr(start, tab == String::npos ? String::npos : tab - start));
        if (column >= view->columnCount())
            view->setColumnCount(column + 1);
        item->setText(column++, QString::fromStdString(part));
        if (tab == String::npos)
            break;
        start = tab + 1;
    }
    item->setData(0, DATA_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(userData)));
    if (m_checkButtons) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    const uint32_t count = uint32_t(view->topLevelItemCount());
    // A position past the end appends, and the row actually used is returned: pos 9 in a 3-row
    // list inserts at and returns 3.
    const uint32_t at = pos > count ? count : pos;
    view->insertTopLevelItem(int(at), item);
    // Run after each insert because the insert may have added columns, and ApplyTabs also raises
    // the count so that every stop has a column.
    ApplyTabs();
    return at;
}

void QkTabListBox::RemoveEntry(uint32_t pos)
{
    ByCode guard(m_byCode);
    if (Item(pos))
        delete View()->takeTopLevelItem(int(pos));
}

void QkTabListBox::Clear()
{
    ByCode guard(m_byCode);
    View()->clear();
}

uint32_t QkTabListBox::GetEntryCount() const
{
    return uint32_t(View()->topLevelItemCount());
}

String QkTabListBox::GetEntryText(uint32_t pos, uint16_t column) const
{
    const QTreeWidgetItem* item = Item(pos);
    return item ? String(item->text(column + 1).toStdString()) : String();
}

void QkTabListBox::SetEntryText(const String& text, uint32_t pos, uint16_t column)
{
    ByCode guard(m_byCode);
    QTreeWidgetItem* item = Item(pos);
    if (!item)
        return;
    // The column argument counts text columns from zero, so text column 2 lives in view column 3;
    // the view then grows to column + 2 columns and the widths are applied again.
    if (column + 1 >= View()->columnCount()) {
        View()->setColumnCount(column + 2);
        ApplyTabs();
    }
    item->setText(column + 1, QString::fromStdString(text));
}

void* QkTabListBox::GetEntryData(uint32_t pos) const
{
    const QTreeWidgetItem* item = Item(pos);
    return item ? reinterpret_cast<void*>(item->data(0, DATA_ROLE).value<quintptr>()) : nullptr;
}

void QkTabListBox::SetEntryData(uint32_t pos, void* data)
{
    ByCode guard(m_byCode);
    if (QTreeWidgetItem* item = Item(pos))
        item->setData(0, DATA_ROLE, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
}

void QkTabListBox::SetTabs(const std::vector<long>& pixels)
{
    m_tabs = pixels;
    ApplyTabs();
}

void QkTabListBox::ApplyTabs()
{
    QTreeWidget* view = View();
    // One column is needed per stop, plus the last text column, which stretches to the remaining
    // width.
    if (int(m_tabs.size()) + 1 > view->columnCount())
        view->setColumnCount(int(m_tabs.size()) + 1);
    long start = 0;
    // Example: stops {20, 120, 200} give column 0 a width of 20, column 1 a width of 100 and
    // column 2 a width of 80. A stop below the previous one gives width 0, never a negative width.
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        // Column i holds what stands between stop i-1 and stop i: the check
        // button before the first stop, then each text column.
        view->setColumnWidth(int(i), int(std::max(0L, m_tabs[i] - start)));
        start = m_tabs[i];
    }
}

long QkTabListBox::GetTextWidthPixel(const String& text) const
{
    return View()->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

long QkTabListBox::GetCheckButtonWidth() const
{
    const QStyle* style = View()->style();
    // The indicator width plus a focus-frame margin on each side.
    return style->pixelMetric(QStyle::PM_IndicatorWidth) +
           2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin);
}

void QkTabListBox::EnableCheckButton(bool enable)
{
    ByCode guard(m_byCode);
    // InsertEntry reads this flag for rows added later, and the loop below updates the rows that
    // already exist. Enabling resets every row to unchecked.
    m_checkButtons = enable;
    QTreeWidget* view = View();
    view->setColumnHidden(0, !enable);
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = view->topLevelItem(r);
        if (enable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Clearing the check-state data removes the box entirely, instead of leaving an
            // unchecked one.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

void QkTabListBox::SetCheckButtonState(uint32_t pos, bool checked)
{
    ByCode guard(m_byCode);
    if (QTreeWidgetItem* item = Item(pos); item && m_checkButtons)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool QkTabListBox::GetCheckButtonState(uint32_t pos) const
{
    const QTreeWidgetItem* item = Item(pos);
    return item && m_checkButtons && item->checkState(0) == Qt::Checked;
}

void QkTabListBox::ClickCheckButton(uint32_t pos)
{
    QTreeWidgetItem* item = Item(pos);
    if (!item || !m_checkButtons)
        return;
    // Goes through the item's signal like a click of the user.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void QkTabListBox::UserChangedCheck(QTreeWidgetItem* item)
{
    const int row = View()->indexOfTopLevelItem(item);
    if (row < 0)
        return;
    // The earlier value is restored after the handler, so a nested call made while the handler
    // runs leaves m_hdlPos as the outer call expects.
    const uint32_t before = m_hdlPos;
    m_hdlPos = uint32_t(row);
    CallHdl(m_checkButtonHdl, this);
    m_hdlPos = before;
}

void QkTabListBox::SelectEntryPos(uint32_t pos, bool select)
{
    ByCode guard(m_byCode);
    if (QTreeWidgetItem* item = Item(pos)) {
        item->setSelected(select);
        // Making the item current as well moves the focus row to it. Deselecting leaves the
        // current item unchanged.
        if (select)
            View()->setCurrentItem(item);
    }
}

bool QkTabListBox::IsEntryPosSelected(uint32_t pos) const
{
    const QTreeWidgetItem* item = Item(pos);
    return item && item->isSelected();
}

uint32_t QkTabListBox::GetSelectEntryPos() const
{
    const QList<QTreeWidgetItem*> selected = View()->selectedItems();
    // Single selection allows at most one selected item, so the first one gives the answer.
    return selected.isEmpty() ? ENTRY_NOTFOUND
                              : uint32_t(View()->indexOfTopLevelItem(selected.front()));
}

} // namespace qk
