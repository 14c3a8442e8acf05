// ToolBox: item model kept in step with a QToolBar.
//
// Invariants:
//  1. Every item has one QAction in the tool bar at the item's position,
//     carrying the item id as its data.
//  2. The model is the truth for the checked state: after Qt toggles a
//     checkable button on a press, the action is set back from the model
//     (TIB_AUTOCHECK toggles the model first).
#include "platform/ui/ToolBox.h"

#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Control.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QVariant>

namespace qk {

// One entry per button or separator, owned by m_items in bar order. Separators keep id 0 and are
// skipped by every id lookup. The action is created in Insert and deleted in RemoveItem.
struct ToolBox::Item {
    uint16_t id = 0;
    bool separator = false;
    String text, helpText;
    Image image;
    ToolBoxItemBits bits = 0;
    uint32_t helpId = 0;
    bool enabled = true;
    bool checked = false;
    QAction* action = nullptr; // child of the tool bar
};

// The QToolBar is handed to Window as the native widget. It is fixed in place, and buttons start
// as icons only.
ToolBox::ToolBox(Window* parent, WinBits style) : Window(parent, new QToolBar, style)
{
    GetQToolBar()->setMovable(false);
    GetQToolBar()->setFloatable(false);
    SetButtonType(BUTTON_SYMBOL);
}

// Delegates to the plain constructor first so the bar exists before any item is added. When the
// resource is missing, m_error is set and the box stays empty.
ToolBox::ToolBox(Window* parent, const ResMgr& mgr, uint32_t id, WinBits style)
    : ToolBox(parent, style)
{
    std::optional<ResToolBox> res = mgr.GetToolBox(id);
    if (!res) {
        m_error = mgr.GetError();
        if (m_error.empty())
            m_error = String(mgr.GetFileName() + ": no toolbox " + std::to_string(id));
        return;
    }
    // The button style is chosen once all items exist. It is icons-only when at least one image
    // was read and text-only otherwise; for example, three items with no images give BUTTON_TEXT.
    bool anyImage = false;
    for (const ResToolBoxItem& ri : res->items) {
        if (ri.separator) {
            InsertSeparator();
            continue;
        }
        Image img;
        // An image that fails to read still inserts the item, with an empty Image; only a
        // successful read counts towards anyImage.
        if (!ri.image.empty() && img.Read(ri.image))
            anyImage = true;
        InsertItem(ri.id, img, ri.text, ri.checkable ? TIB_CHECKABLE : 0);
        if (!ri.helpText.empty())
            SetQuickHelpText(ri.id, ri.helpText);
    }
    SetButtonType(anyImage ? BUTTON_SYMBOL : BUTTON_TEXT);
}

// Clear deletes every QAction while the bar still exists, before the Window base destructor
// deletes the bar widget.
ToolBox::~ToolBox()
{
    Clear();
}

QToolBar* ToolBox::GetQToolBar() const
{
    return static_cast<QToolBar*>(GetQWidget());
}

// Builds the model entry (enabled, unchecked) and lets Insert create and place its action.
void ToolBox::InsertItem(uint16_t id, const Image& image, const String& text, ToolBoxItemBits bits,
                         uint16_t pos)
{
    auto item = std::make_unique<Item>();
    item->id = id;
    item->image = image;
    item->text = text;
    item->bits = bits;
    Insert(std::move(item), pos);
}

void ToolBox::InsertItem(uint16_t id, const Image& image, ToolBoxItemBits bits, uint16_t pos)
{
    InsertItem(id, image, String(), bits, pos);
}

void ToolBox::InsertItem(uint16_t id, const String& text, ToolBoxItemBits bits, uint16_t pos)
{
    InsertItem(id, Image(), text, bits, pos);
}

void ToolBox::InsertSeparator(uint16_t pos)
{
    auto item = std::make_unique<Item>();
    item->separator = true;
    Insert(std::move(item), pos);
}

// Keeps invariant 1: the action goes into the bar before the action of the item now at `at`, and
// the item goes into m_items at that same index.
void ToolBox::Insert(std::unique_ptr<Item> item, uint16_t pos)
{
    QToolBar* bar = GetQToolBar();
    if (!bar)
        return;
    // Any pos at or past the end appends. With 3 items and TOOLBOX_APPEND (0xFFFF), at is 3.
    const size_t at = pos >= m_items.size() ? m_items.size() : pos;
    item->action = new QAction(bar);
    item->action->setSeparator(item->separator);
    item->action->setData(QVariant(uint(item->id)));
    if (!item->separator) {
        const uint16_t id = item->id;
        // Captures the id, not the Item, and Pressed looks the id up again. With duplicate ids,
        // the first non-separator match is the one pressed.
        QObject::connect(item->action, &QAction::triggered, [this, id] { Pressed(id); });
    }
    // A null `before` action makes Qt append, which matches appending to m_items.
    bar->insertAction(at < m_items.size() ? m_items[at]->action : nullptr, item->action);
    // Sync runs before the move, while `item` still owns the entry.
    Sync(*item);
    m_items.insert(m_items.begin() + long(at), std::move(item));
}

// Pushes every visible model field onto the action. Each setter that changes what the button shows
// calls it after updating the model.
void ToolBox::Sync(Item& item)
{
    QAction* a = item.action;
    if (!a || item.separator)
        return;
    a->setText(MnemonicText(item.text));
    a->setIcon(item.image.IsEmpty() ? QIcon() : QIcon(QPixmap::fromImage(item.image.GetImage())));
    a->setToolTip(QString::fromStdString(item.helpText.empty() ? item.text : item.helpText));
    a->setEnabled(item.enabled);
    // A checked item is made checkable even without TIB_CHECKABLE, because Qt only keeps the
    // checked state on checkable actions; otherwise CheckItem on a plain item would fail invariant
    // 2.
    a->setCheckable((item.bits & (TIB_CHECKABLE | TIB_AUTOCHECK)) || item.checked);
    a->setChecked(item.checked);
    QK_ASSERT(a->data().toUInt() == item.id, "ToolBox::Sync",
              "invariant 1: an item's action carries its id");
    QK_ASSERT(a->isChecked() == item.checked, "ToolBox::Sync",
              "invariant 2: the button shows the model's checked state");
}

// Works by position, not id; an out-of-range pos is ignored. The unique_ptr frees the Item when
// the function returns.
void ToolBox::RemoveItem(uint16_t pos)
{
    if (pos >= m_items.size())
        return;
    std::unique_ptr<Item> item = std::move(m_items[pos]);
    m_items.erase(m_items.begin() + pos);
    delete item->action;
}

// Removing from the last item keeps every remaining index valid on each step.
void ToolBox::Clear()
{
    while (!m_items.empty())
        RemoveItem(uint16_t(m_items.size() - 1));
}

uint16_t ToolBox::GetItemId(uint16_t pos) const
{
    return pos < m_items.size() ? m_items[pos]->id : 0;
}

// A linear search in bar order. Skipping separators means id 0 never resolves to a separator.
uint16_t ToolBox::GetItemPos(uint16_t id) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (!m_items[i]->separator && m_items[i]->id == id)
            return uint16_t(i);
    return TOOLBOX_ITEM_NOTFOUND;
}

ToolBoxItemType ToolBox::GetItemType(uint16_t pos) const
{
    if (pos >= m_items.size())
        return ToolBoxItemType::DontKnow;
    return m_items[pos]->separator ? ToolBoxItemType::Separator : ToolBoxItemType::Button;
}

// Returns null for unknown ids, so the setters below do nothing and the getters return 0, empty or
// false.
ToolBox::Item* ToolBox::Find(uint16_t id) const
{
    const uint16_t pos = GetItemPos(id);
    return pos == TOOLBOX_ITEM_NOTFOUND ? nullptr : m_items[pos].get();
}

void ToolBox::SetItemText(uint16_t id, const String& text)
{
    if (Item* i = Find(id)) {
        i->text = text;
        Sync(*i);
    }
}
String ToolBox::GetItemText(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->text : String();
}
void ToolBox::SetItemImage(uint16_t id, const Image& img)
{
    if (Item* i = Find(id)) {
        i->image = img;
        Sync(*i);
    }
}
Image ToolBox::GetItemImage(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->image : Image();
}
void ToolBox::SetQuickHelpText(uint16_t id, const String& t)
{
    if (Item* i = Find(id)) {
        i->helpText = t;
        Sync(*i);
    }
}
String ToolBox::GetQuickHelpText(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->helpText : String();
}
// No Sync here: the help id is not shown on the action.
void ToolBox::SetHelpId(uint16_t id, uint32_t helpId)
{
    if (Item* i = Find(id))
        i->helpId = helpId;
}
uint32_t ToolBox::GetHelpId(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->helpId : 0;
}
void ToolBox::EnableItem(uint16_t id, bool on)
{
    if (Item* i = Find(id)) {
        i->enabled = on;
        Sync(*i);
    }
}
bool ToolBox::IsItemEnabled(uint16_t id) const
{
    const Item* i = Find(id);
    return i && i->enabled;
}
void ToolBox::CheckItem(uint16_t id, bool on)
{
    if (Item* i = Find(id)) {
        i->checked = on;
        Sync(*i);
    }
}
bool ToolBox::IsItemChecked(uint16_t id) const
{
    const Item* i = Find(id);
    return i && i->checked;
}
ToolBoxItemBits ToolBox::GetItemBits(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->bits : 0;
}

void ToolBox::SetButtonType(ButtonType type)
{
    m_buttonType = type;
    if (QToolBar* bar = GetQToolBar())
        bar->setToolButtonStyle(type == BUTTON_TEXT         ? Qt::ToolButtonTextOnly
                                : type == BUTTON_SYMBOLTEXT ? Qt::ToolButtonTextBesideIcon
                                                            : Qt::ToolButtonIconOnly);
}

Size ToolBox::CalcWindowSizePixel(uint16_t lines) const
{
    QToolBar* bar = GetQToolBar();
    if (!bar)
        return {};
    const QSize hint = bar->sizeHint();
    return {hint.width(), long(hint.height()) * std::max<uint16_t>(lines, 1)};
}

// Disabled and unknown items are refused. Otherwise the press takes the same path as a click from
// Qt.
bool ToolBox::SelectItem(uint16_t id)
{
    const Item* i = Find(id);
    if (!i || !i->enabled)
        return false;
    Pressed(id);
    return true;
}

// TIB_AUTOCHECK flips the model first. Sync then sets the action back from the model, undoing Qt's
// own toggle of a checkable button (invariant 2). m_curItemId is set before Select so the handler
// can read it.
void ToolBox::Pressed(uint16_t id)
{
    Item* i = Find(id);
    if (!i)
        return;
    if (i->bits & TIB_AUTOCHECK)
        i->checked = !i->checked;
    Sync(*i);
    m_curItemId = id;
    Select();
}

void ToolBox::Select()
{
    CallHdl(m_selectHdl, this);
}

} // namespace qk
