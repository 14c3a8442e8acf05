// QkTreeListBox over QTreeView and a QStandardItemModel.
//
// Each QStandardItem of the model has one QkLBoxEntry, kept by the box in a
// map from item to entry and removed with the item. Children on demand: the
// model answers "has children" and "can fetch more" for an entry that has
// not asked yet, and the view's fetch (or Expand) calls RequestingChilds
// once. Items are editable only while EditEntry runs an edit; the edit's
// commit goes through EditedEntry, which keeps or refuses the new text.
#include "platform/controls/QkTreeListBox.h"

#include "platform/ui/CommandEvent.h"
#include "platform/ui/KeyEvent.h"
#include "platform/ui/MouseEvent.h"
#include "platform/ui/NotifyEvent.h"
#include "platform/ui/QtEventMap.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace qk {

// Reports children on demand to the view through the box's entries, and sends each edit the user
// commits through the box before storing it.
class QkTreeModel : public QStandardItemModel {
public:
    explicit QkTreeModel(QkTreeListBox& box) : m_box(box) {}

    // An on-demand entry that has not asked yet answers true even with no rows, so the view draws
    // an expand arrow it can open.
    bool hasChildren(const QModelIndex& parent) const override
    {
        return canFetchMore(parent) || QStandardItemModel::hasChildren(parent);
    }
    // True at most once for each entry: FetchChildren sets m_childrenRequested before asking. An
    // index with no entry, such as the root, answers false.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        const QkLBoxEntry* e = m_box.EntryOf(itemFromIndex(parent));
        return e && e->m_childrenOnDemand && !e->m_childrenRequested;
    }
    // FetchChildren checks the flags again, so a repeated or late fetch does nothing.
    void fetchMore(const QModelIndex& parent) override
    {
        if (QkLBoxEntry* e = m_box.EntryOf(itemFromIndex(parent)))
            m_box.FetchChildren(e);
    }
    // Only EditRole writes made while m_committing is zero count as user commits. The counter
    // stops writes made inside EditedEntry, or by SetEntryText, from running CommitEdit again.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role == Qt::EditRole && m_committing == 0) {
            QStandardItem* item = itemFromIndex(index);
            ++m_committing;
            const bool keep =
                item && m_box.CommitEdit(item, String(value.toString().toStdString()));
            --m_committing;
            // The item is locked again whether the text was kept or refused, so items stay
            // editable only during an edit that EditEntry started.
            if (item)
                item->setEditable(false);
            // Returning false leaves the item's old text in place.
            if (!keep)
                return false;
        }
        return QStandardItemModel::setData(index, value, role);
    }
    // Public, so SetEntryText can raise it around its own write.
    int m_committing = 0;

private:
    QkTreeListBox& m_box;
};

// Remembers the editor of the edit in progress.
class QkTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the editor in a QPointer, which turns null once Qt deletes the editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        m_editor = w;
        return w;
    }
    mutable QPointer<QWidget> m_editor;
};

// Offers mouse presses to the box first (MouseButtonDown); the tree's own
// handling runs only when the box passes the press on.
class QkTreeView : public QTreeView {
public:
    // With NoEditTriggers, no click or key opens an editor; only EditEntry's call to edit() does.
    // A custom context-menu policy makes right clicks emit a signal that the box turns into a
    // command.
    explicit QkTreeView(QkTreeListBox& box) : m_box(box)
    {
        setItemDelegate(&m_delegate);
        setHeaderHidden(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setContextMenuPolicy(Qt::CustomContextMenu);
    }
    [[nodiscard]] QWidget* Editor() const
    {
        // While the view is not in EditingState, an editor that is closing or already closed
        // counts as none.
        return state() == EditingState ? m_delegate.m_editor.data() : nullptr;
    }
    // Committing goes through the delegate into the model's setData, and so into CommitEdit,
    // before the editor closes. Cancelling skips that step.
    void Finish(bool cancel)
    {
        QWidget* editor = Editor();
        if (!editor)
            return;
        if (!cancel)
            commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QkTreeDelegate m_delegate;

protected:
    // The flag is cleared before each press. Only the base MouseButtonDown sets it, so an override
    // that does not call the base keeps the tree from seeing the press, and the press is accepted
    // so it travels no further.
    void mousePressEvent(QMouseEvent* e) override
    {
        m_box.m_mousePassedOn = false;
        m_box.MouseButtonDown(QtEventMap::FromQt(*e, 1));
        if (m_box.m_mousePassedOn)
            QTreeView::mousePressEvent(e);
        else
            e->accept();
    }

private:
    QkTreeListBox& m_box;
};

QkTreeListBox::QkTreeListBox(Window* parent, WinBits style)
    : Control(parent, new QkTreeView(*this), style), m_model(std::make_unique<QkTreeModel>(*this))
{
    QkTreeView* view = View();
    view->setModel(m_model.get());
    // Expanding with the view's arrow also reaches here, so on-demand children are fetched there
    // too. FetchChildren does nothing on a second call.
    QObject::connect(view, &QTreeView::expanded, [this](const QModelIndex& index) {
        if (QkLBoxEntry* e = EntryOf(m_model->itemFromIndex(index))) {
            FetchChildren(e);
            UpdateImage(e, true);
        }
    });
    QObject::connect(view, &QTreeView::collapsed, [this](const QModelIndex& index) {
        if (QkLBoxEntry* e = EntryOf(m_model->itemFromIndex(index)))
            UpdateImage(e, false);
    });
    // Select sets m_settingSelection, so current-row changes made by code do not reach SelectHdl.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, [this] {
        if (!m_settingSelection)
            SelectHdl();
    });
    QObject::connect(view, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        Command(CommandEvent(Point(p.x(), p.y()), COMMAND_CONTEXTMENU, true));
    });
    // Runs for every row removal: RemoveEntry, Clear or any other. Entries of the rows and of all
    // their children leave the map while the items still exist, so the map never keeps keys of
    // deleted items.
    QObject::connect(m_model.get(), &QStandardItemModel::rowsAboutToBeRemoved,
                     [this](const QModelIndex& parent, int first, int last) {
                         QStandardItem* p = parent.isValid() ? m_model->itemFromIndex(parent)
                                                             : m_model->invisibleRootItem();
                         for (int r = first; r <= last; ++r)
                             Forget(p->child(r));
                     });
}

QkTreeListBox::~QkTreeListBox()
{
    // The view lets go of the model before the model is destroyed.
    if (QkTreeView* view = View())
        view->setModel(nullptr);
    m_model.reset();
}

QkTreeView* QkTreeListBox::View() const
{
    // Valid because the constructor hands Control a QkTreeView.
    return static_cast<QkTreeView*>(GetQWidget());
}

// A null item, or one the box never registered, gives null. Callers depend on this for the root
// item and for child() lookups that run past the last row.
QkLBoxEntry* QkTreeListBox::EntryOf(const QStandardItem* item) const
{
    const auto it = m_entries.find(item);
    return it == m_entries.end() ? nullptr : it->second.get();
}

// Goes depth first, so a removed row's children leave the map as well.
void QkTreeListBox::Forget(QStandardItem* item)
{
    if (!item)
        return;
    for (int r = 0; r < item->rowCount(); ++r)
        Forget(item->child(r));
    m_entries.erase(item);
}

QkLBoxEntry* QkTreeListBox::InsertEntry(const String& text, const Image& expanded,
                                        const Image& collapsed, QkLBoxEntry* parent,
                                        bool childrenOnDemand, uint32_t pos, uintptr_t userData)
{
    // A null parent puts the entry on the first level.
    QStandardItem* under = parent ? parent->m_item : m_model->invisibleRootItem();
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setEditable(false);
    auto entry = std::make_unique<QkLBoxEntry>();
    entry->m_item = item;
    entry->m_expandedImage = expanded;
    entry->m_collapsedImage = collapsed;
    entry->m_childrenOnDemand = childrenOnDemand;
    entry->m_userData = userData;
    QkLBoxEntry* result = entry.get();
    // The entry is registered before insertRow, so model queries made during the insert already
    // find it. The map owns the entry; the returned pointer stays valid until its row is removed.
    m_entries.emplace(item, std::move(entry));
    // A new entry starts out showing its collapsed image.
    UpdateImage(result, false);
    // A position at or past the row count appends. For example, pos 7 with 3 rows becomes row 3,
    // and LIST_APPEND always appends.
    const int row = pos >= uint32_t(under->rowCount()) ? under->rowCount() : int(pos);
    under->insertRow(row, item);
    return result;
}

void QkTreeListBox::RemoveEntry(QkLBoxEntry* entry)
{
    if (!entry)
        return;
    QStandardItem* item = entry->m_item;
    QStandardItem* parent = item->parent() ? item->parent() : m_model->invisibleRootItem();
    // Removing the row takes its children with it. After this the entry and its children are
    // deleted, so their pointers must not be used.
    parent->removeRow(item->row()); // Forget runs from rowsAboutToBeRemoved
}

void QkTreeListBox::Clear()
{
    // Any open editor is cancelled first, so nothing is committed for a row that is about to go.
    EndEditing(true);
    m_model->removeRows(0, m_model->rowCount());
}

QkLBoxEntry* QkTreeListBox::First() const
{
    // Gives null when the box is empty.
    return EntryOf(m_model->item(0));
}

QkLBoxEntry* QkTreeListBox::FirstChild(const QkLBoxEntry* parent) const
{
    return parent ? EntryOf(parent->m_item->child(0)) : First();
}

QkLBoxEntry* QkTreeListBox::NextSibling(const QkLBoxEntry* entry) const
{
    if (!entry)
        return nullptr;
    QStandardItem* item = entry->m_item;
    QStandardItem* parent = item->parent() ? item->parent() : m_model->invisibleRootItem();
    // child() past the last row gives null, and so does this.
    return EntryOf(parent->child(item->row() + 1));
}

QkLBoxEntry* QkTreeListBox::GetParent(const QkLBoxEntry* entry) const
{
    // A first-level item has no parent item, so its entry has no parent.
    return entry ? EntryOf(entry->m_item->parent()) : nullptr;
}

uint32_t QkTreeListBox::GetChildCount(const QkLBoxEntry* parent) const
{
    // Counts only rows that exist. An on-demand entry that has not been fetched yet answers 0.
    return uint32_t(parent ? parent->m_item->rowCount() : m_model->rowCount());
}

uint32_t QkTreeListBox::GetEntryCount() const
{
    // Counts every entry at every depth, whether collapsed or not.
    return uint32_t(m_entries.size());
}

String QkTreeListBox::GetEntryText(const QkLBoxEntry* entry) const
{
    return entry ? String(entry->m_item->text().toStdString()) : String();
}

void QkTreeListBox::SetEntryText(QkLBoxEntry* entry, const String& text)
{
    if (!entry)
        return;
    ++m_model->m_committing; // not an edit of the user's
    entry->m_item->setText(QString::fromStdString(text));
    --m_model->m_committing;
}

void QkTreeListBox::FetchChildren(QkLBoxEntry* entry)
{
    if (!entry->m_childrenOnDemand || entry->m_childrenRequested)
        return;
    // The flag is set before the handler runs, so InsertEntry calls made from it, and the model
    // queries they trigger, cannot ask a second time. An entry whose handler adds nothing stays
    // childless.
    entry->m_childrenRequested = true;
    RequestingChilds(entry);
}

void QkTreeListBox::UpdateImage(QkLBoxEntry* entry, bool expanded)
{
    const Image& image = expanded ? entry->m_expandedImage : entry->m_collapsedImage;
    // An empty image clears the icon.
    entry->m_item->setIcon(image.IsEmpty() ? QIcon() : QIcon(QPixmap::fromImage(image.GetImage())));
}

bool QkTreeListBox::Expand(QkLBoxEntry* entry)
{
    if (!entry)
        return false;
    // The handler's children must exist before the view can expand. When there are still none, the
    // entry stays closed and the call returns false.
    FetchChildren(entry);
    if (!entry->m_item->hasChildren())
        return false;
    View()->expand(entry->m_item->index());
    UpdateImage(entry, true);
    return true;
}

bool QkTreeListBox::Collapse(QkLBoxEntry* entry)
{
    if (!entry || !IsExpanded(entry))
        return false;
    View()->collapse(entry->m_item->index());
    UpdateImage(entry, false);
    return true;
}

bool QkTreeListBox::IsExpanded(const QkLBoxEntry* entry) const
{
    return entry && View()->isExpanded(entry->m_item->index());
}

void QkTreeListBox::Select(QkLBoxEntry* entry, bool select)
{
    if (!entry)
        return;
    // Suppresses SelectHdl while code changes the selection.
    m_settingSelection = true;
    const QModelIndex index = entry->m_item->index();
    // Selecting makes the entry current and the only selected entry. Deselecting leaves the
    // current index alone.
    if (select)
        View()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        View()->selectionModel()->select(index, QItemSelectionModel::Deselect);
    m_settingSelection = false;
}

bool QkTreeListBox::IsSelected(const QkLBoxEntry* entry) const
{
    return entry && View()->selectionModel()->isSelected(entry->m_item->index());
}

QkLBoxEntry* QkTreeListBox::FirstSelected() const
{
    const QModelIndexList rows = View()->selectionModel()->selectedIndexes();
    // The first index in the selection model's list, which need not be the topmost entry.
    return rows.isEmpty() ? nullptr : EntryOf(m_model->itemFromIndex(rows.first()));
}

QkLBoxEntry* QkTreeListBox::GetCurEntry() const
{
    return EntryOf(m_model->itemFromIndex(View()->currentIndex()));
}

void QkTreeListBox::SetIndent(long pixels)
{
    // For example, -5 becomes 0 and 5000 becomes 1000.
    View()->setIndentation(int(std::clamp(pixels, 0L, 1000L)));
}

void QkTreeListBox::EditEntry(QkLBoxEntry* entry)
{
    if (!entry || !m_inplaceEditing || !EditingEntry(entry))
        return;
    // An edit already in progress is committed, through EditedEntry, before the new one starts.
    EndEditing(false);
    entry->m_item->setEditable(true);
    View()->edit(entry->m_item->index());
    // If edit() opened no editor, the item is locked again, so items stay editable only during an
    // edit.
    if (!IsEditingActive())
        entry->m_item->setEditable(false);
}

void QkTreeListBox::EndEditing(bool cancel)
{
    QkTreeView* view = View();
    if (!view || !view->Editor())
        return;
    // A cancelled edit never reaches setData, so the item is locked again here.
    const QModelIndex index = view->currentIndex();
    view->Finish(cancel);
    if (QStandardItem* item = m_model->itemFromIndex(index))
        item->setEditable(false);
}

bool QkTreeListBox::IsEditingActive() const
{
    return View() && View()->Editor() != nullptr;
}

void QkTreeListBox::SetEditText(const String& text)
{
    // Only a QLineEdit editor takes the text; with no editor, or another kind, nothing happens.
    if (auto* edit = qobject_cast<QLineEdit*>(View() ? View()->Editor() : nullptr))
        edit->setText(QString::fromStdString(text));
}

bool QkTreeListBox::CommitEdit(QStandardItem* item, const String& text)
{
    QkLBoxEntry* entry = EntryOf(item);
    // An item the box does not know refuses the new text.
    return entry && EditedEntry(entry, text);
}

QkLBoxEntry* QkTreeListBox::GetEntry(Point pixel) const
{
    // A point on no row gives an invalid index, and so a null entry.
    return EntryOf(m_model->itemFromIndex(View()->indexAt(QPoint(int(pixel.x), int(pixel.y)))));
}

Rectangle QkTreeListBox::GetEntryRectPixel(const QkLBoxEntry* entry) const
{
    if (!entry)
        return Rectangle();
    const QRect r = View()->visualRect(entry->m_item->index());
    return Rectangle(Point(r.x(), r.y()), Size(r.width(), r.height()));
}

bool QkTreeListBox::IsOnEntryImage(Point pixel) const
{
    const QkLBoxEntry* entry = GetEntry(pixel);
    if (!entry || entry->m_item->icon().isNull())
        return false;
    const QRect r = View()->visualRect(entry->m_item->index());
    // An invalid iconSize, which is the view's default, falls back to the style's small icon size.
    const int side = View()->iconSize().isValid()
                         ? View()->iconSize().width()
                         : View()->style()->pixelMetric(QStyle::PM_SmallIconSize);
    // Only x is tested, because GetEntry already placed y on the entry. For example, with the
    // row's left edge at 40 and a 16-pixel icon, x from 40 to 59 counts as on the image.
    return pixel.x >= r.x() && pixel.x < r.x() + side + 4;
}

void QkTreeListBox::MouseButtonDown(const MouseEvent&)
{
    // The base only lets the press go on to the tree.
    m_mousePassedOn = true;
}

// The base defaults: no children on demand, no select handler, every edit allowed, every new text
// kept, and no key used.
void QkTreeListBox::RequestingChilds(QkLBoxEntry*) {}
void QkTreeListBox::SelectHdl() {}
bool QkTreeListBox::EditingEntry(QkLBoxEntry*)
{
    return true;
}
bool QkTreeListBox::EditedEntry(QkLBoxEntry*, const String&)
{
    return true;
}
bool QkTreeListBox::KeyInputUsed(const KeyEvent&)
{
    return false;
}

bool QkTreeListBox::PreNotify(NotifyEvent& ev)
{
    // Keys are offered only while no editor is open, so typing in an editor is never taken. A true
    // answer from KeyInputUsed consumes the key.
    if (ev.GetType() == EVENT_KEYINPUT && ev.GetKeyEvent() && !IsEditingActive() &&
        KeyInputUsed(*ev.GetKeyEvent()))
        return true;
    return Control::PreNotify(ev);
}

} // namespace qk
