// SplitWindow: layout arithmetic for nested sets and split-bar dragging.
//
// Invariants:
//  1. Within a set, items are placed in position order, separated by bars of
//     SPLITWINDOW_BARSIZE pixels; pixel items get their size (never more
//     than what is left), percentage items their share of what the pixel
//     items leave, and relative items split the remainder in proportion.
//     The last item of a set takes any pixels rounding or missing relative
//     items leave over, so a set always fills its area.
//  2. Stored sizes change only through SetItemSize and bar drags; layout
//     never writes them.
#include "platform/ui/SplitWindow.h"

#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

SplitWindow::SplitWindow(Window* parent, WinBits style) : Window(parent, style) {}

// A linear search by id. The returned pointer stays valid until m_items changes.
SplitWindow::Item* SplitWindow::Find(uint16_t id)
{
    for (Item& i : m_items)
        if (i.id == id)
            return &i;
    return nullptr;
}

const SplitWindow::Item* SplitWindow::Find(uint16_t id) const
{
    return const_cast<SplitWindow*>(this)->Find(id);
}

// Returns the set's items in vector order, which is also their position order.
std::vector<SplitWindow::Item*> SplitWindow::ItemsOf(uint16_t setId)
{
    std::vector<Item*> out;
    for (Item& i : m_items)
        if (i.set == setId)
            out.push_back(&i);
    return out;
}

void SplitWindow::Insert(Item item, uint16_t pos)
{
    // Id 0 and duplicate ids are rejected. The set must exist and have no window, since only
    // windowless items can hold other items.
    if (item.id == 0 || Find(item.id) ||
        (item.set != 0 && (!Find(item.set) || Find(item.set)->window)))
        return; // ids are unique and sets must exist
    // The pos-th item of the set, in vector order.
    auto at = m_items.end();
    uint16_t seen = 0;
    // Positions count only the items of the same set. A pos at or past that count puts the item at
    // the end of the vector, last in its set. For a set with items A and B, pos 1 goes before B
    // and pos 5 after B.
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it->set == item.set && seen++ == pos) {
            at = it;
            break;
        }
    // A window from elsewhere becomes a child of this window's widget, so its place is given in
    // this window's pixels.
    if (item.window && item.window->GetQWidget() &&
        item.window->GetQWidget()->parentWidget() != GetQWidget())
        item.window->GetQWidget()->setParent(GetQWidget());
    m_items.insert(at, item);
    Layout();
}

void SplitWindow::InsertItem(uint16_t id, Window* w, long size, uint16_t pos, uint16_t setId,
                             SplitWindowItemBits bits)
{
    if (!w)
        return;
    // A negative size is stored as 0.
    Insert(Item{id, setId, w, std::max(0L, size), bits, {}}, pos);
}

void SplitWindow::InsertItem(uint16_t id, long size, uint16_t pos, uint16_t setId,
                             SplitWindowItemBits bits)
{
    // An item without a window is a set that other items can be inserted into.
    Insert(Item{id, setId, nullptr, std::max(0L, size), bits, {}}, pos);
}

void SplitWindow::RemoveItem(uint16_t id)
{
    const Item* item = Find(id);
    if (!item)
        return;
    // Removing a set first removes its items, depth first.
    if (!item->window)
        for (Item* child : ItemsOf(id))
            RemoveItem(child->id); // m_items only shrinks behind us
    std::erase_if(m_items, [id](const Item& i) { return i.id == id; });
    // Bar indices change with each layout, so a drag in progress is dropped.
    m_dragBar = -1;
    Layout();
}

void SplitWindow::Clear()
{
    m_items.clear();
    m_bars.clear();
    m_dragBar = -1;
}

void SplitWindow::SetAlign(WindowAlign align)
{
    m_align = align;
    Layout();
}

bool SplitWindow::IsItemValid(uint16_t id) const
{
    return Find(id) != nullptr;
}

void SplitWindow::SetItemSize(uint16_t id, long size)
{
    if (Item* i = Find(id)) {
        i->size = std::max(0L, size);
        Layout();
    }
}

long SplitWindow::GetItemSize(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->size : 0;
}

uint16_t SplitWindow::GetSet(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->set : SPLITWINDOW_ITEM_NOTFOUND;
}

uint16_t SplitWindow::GetItemCount(uint16_t setId) const
{
    return uint16_t(std::count_if(m_items.begin(), m_items.end(),
                                  [setId](const Item& i) { return i.set == setId; }));
}

uint16_t SplitWindow::GetItemId(uint16_t setId, uint16_t pos) const
{
    // An out-of-range pos gives 0.
    uint16_t seen = 0;
    for (const Item& i : m_items)
        if (i.set == setId && seen++ == pos)
            return i.id;
    return 0;
}

Window* SplitWindow::GetItemWindow(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->window : nullptr;
}

Rectangle SplitWindow::GetItemRectPixel(uint16_t id) const
{
    const Item* i = Find(id);
    return i ? i->rect : Rectangle();
}

void SplitWindow::Resize()
{
    Layout();
}

void SplitWindow::Layout()
{
    m_bars.clear();
    const Size out = GetOutputSizePixel();
    // Left and right alignment lay the top set out across; each nested set then turns the other
    // way.
    const bool across = m_align == WINDOWALIGN_LEFT || m_align == WINDOWALIGN_RIGHT;
#ifdef QK_ENABLE_ASSERTS
    // The stored sizes are copied before the layout, so the assert below can check invariant 2.
    std::vector<long> sizes;
    for (const Item& i : m_items)
        sizes.push_back(i.size);
#endif
    // The top set is set 0 and fills the whole output area.
    LayoutSet(0, Rectangle(Point(), out), across);
#ifdef QK_ENABLE_ASSERTS
    QK_ASSERT(std::equal(sizes.begin(), sizes.end(), m_items.begin(), m_items.end(),
                         [](long size, const Item& i) { return size == i.size; }),
              "SplitWindow::Layout", "layout never writes the stored sizes (2)");
#endif
    Invalidate();
}

void SplitWindow::LayoutSet(uint16_t setId, const Rectangle& area, bool across)
{
    std::vector<Item*> items = ItemsOf(setId);
    if (items.empty())
        return; // an empty area still places its items, at size 0
    const long length = across ? area.GetWidth() : area.GetHeight();
    // n items need n-1 bars, and what is left is shared among the items. A set too small for its
    // bars gets 0.
    const long avail = std::max(0L, length - long(items.size() - 1) * SPLITWINDOW_BARSIZE);

    // Pixel and percentage items first, then the relative ones share the rest.
    std::vector<long> len(items.size(), 0);
    long used = 0, relTotal = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = *items[k];
        if (it.bits & SWIB_RELATIVESIZE) {
            relTotal += it.size;
            continue;
        }
        // A percentage is capped at 100. Each non-relative length is also cut to what earlier
        // items left, so a large early item can leave later ones 0. For example, with avail 300, a
        // pixel item of 100 and a 20% item of 60 leave a rest of 140 for the relative items.
        const long want =
            (it.bits & SWIB_PERCENTSIZE) ? avail * std::min(it.size, 100L) / 100 : it.size;
        len[k] = std::min(want, avail - used);
        used += len[k];
    }
    const long rest = avail - used;
    long given = 0;
    for (size_t k = 0; k < items.size(); ++k)
        if ((items[k]->bits & SWIB_RELATIVESIZE) && relTotal > 0) {
            // The integer division rounds down. A rest of 100 with shares 1 and 2 gives 33 and 66,
            // and the missing pixel goes to the last item below.
            len[k] = rest * items[k]->size / relTotal;
            given += len[k];
        }
    // With no relative items, or with all shares 0, the last item takes the whole rest, whatever
    // its kind.
    len.back() += avail - used - given; // rounding and missing relative items

    long at = across ? area.left : area.top;
    for (size_t k = 0; k < items.size(); ++k) {
        Item& it = *items[k];
        it.rect = across ? Rectangle(Point(at, area.top), Size(len[k], area.GetHeight()))
                         : Rectangle(Point(area.left, at), Size(area.GetWidth(), len[k]));
        if (it.window)
            it.window->SetPosSizePixel(it.rect.TopLeft(), it.rect.GetSize());
        else
            LayoutSet(it.id, it.rect, !across);
        at += len[k];
        if (k + 1 < items.size()) {
            Bar b;
            b.rect =
                across
                    ? Rectangle(Point(at, area.top), Size(SPLITWINDOW_BARSIZE, area.GetHeight()))
                    : Rectangle(Point(area.left, at), Size(area.GetWidth(), SPLITWINDOW_BARSIZE));
            // A bar records the items on its two sides by id, and MoveBar resizes those items.
            b.before = it.id;
            b.after = items[k + 1]->id;
            b.across = across;
            m_bars.push_back(b);
            at += SPLITWINDOW_BARSIZE;
        }
    }
    QK_ASSERT(avail == 0 || at == (across ? area.left : area.top) + length,
              "SplitWindow::LayoutSet", "a set fills its area (1)");
}

void SplitWindow::Paint(const Rectangle&)
{
    // Bar rectangles are in pixels, so map mode is off while drawing and restored afterwards.
    const bool mapWas = IsMapModeEnabled();
    EnableMapMode(false);
    // Bars have no outline and are filled in a fixed grey.
    SetLineColor();
    SetFillColor(Color(0xC0C0C0));
    for (const Bar& b : m_bars)
        DrawRect(b.rect);
    EnableMapMode(mapWas);
}

const SplitWindow::Bar* SplitWindow::BarAt(Point p) const
{
    // Returns the first bar that contains the point.
    for (const Bar& b : m_bars)
        if (b.rect.IsInside(p))
            return &b;
    return nullptr;
}

void SplitWindow::MoveBar(const Bar& bar, long delta)
{
    Item* a = Find(bar.before);
    Item* b = Find(bar.after);
    // A fixed item on either side keeps the bar in place.
    if (!a || !b || delta == 0 || (a->bits & SWIB_FIXED) || (b->bits & SWIB_FIXED))
        return;
    const long la = bar.across ? a->rect.GetWidth() : a->rect.GetHeight();
    const long lb = bar.across ? b->rect.GetWidth() : b->rect.GetHeight();
    // The delta is limited so neither side goes below 0: with la 40 and lb 100, a delta of -60
    // becomes -40.
    delta = std::clamp(delta, -la, lb);
    const bool aPixel = !(a->bits & (SWIB_RELATIVESIZE | SWIB_PERCENTSIZE));
    const bool bPixel = !(b->bits & (SWIB_RELATIVESIZE | SWIB_PERCENTSIZE));
    // When a has a pixel size, only that size changes; otherwise b's changes if it is a pixel
    // item. The layout then spreads the difference over the rest of the set.
    if (aPixel) {
        a->size = la + delta;
    } else if (bPixel) {
        b->size = lb - delta;
    } else {
        // Two shares: every share of the set becomes its current length, so
        // the proportions stay as they are seen, then the two change.
        for (Item* it : ItemsOf(a->set))
            if (it->bits & SWIB_RELATIVESIZE)
                it->size = bar.across ? it->rect.GetWidth() : it->rect.GetHeight();
        a->size = la + delta;
        b->size = lb - delta;
    }
    Layout();
}

void SplitWindow::MouseButtonDown(const MouseEvent& ev)
{
    if (!ev.IsLeft())
        return;
    if (const Bar* b = BarAt(ev.GetPosPixel())) {
        // The drag keeps the bar's index rather than a pointer, because every layout rebuilds
        // m_bars.
        m_dragBar = int(b - m_bars.data());
        m_dragStart = b->across ? ev.GetPosPixel().x : ev.GetPosPixel().y;
        // The capture keeps mouse moves and the release coming to this window when the pointer
        // leaves it.
        CaptureMouse();
    }
}

void SplitWindow::MouseMove(const MouseEvent& ev)
{
    // Without a drag, only the pointer shape follows the bar under the mouse.
    if (m_dragBar < 0 || size_t(m_dragBar) >= m_bars.size()) {
        const Bar* b = BarAt(ev.GetPosPixel());
        SetPointer(!b ? POINTER_ARROW : b->across ? POINTER_HSPLIT : POINTER_VSPLIT);
        return;
    }
    // The bar is copied because MoveBar's layout rebuilds m_bars.
    const Bar bar = m_bars[size_t(m_dragBar)];
    const long now = bar.across ? ev.GetPosPixel().x : ev.GetPosPixel().y;
    MoveBar(bar, now - m_dragStart);
    // The bar list is rebuilt by the layout in the same order.
    const Rectangle moved =
        size_t(m_dragBar) < m_bars.size() ? m_bars[size_t(m_dragBar)].rect : bar.rect;
    // The start point moves by what the bar really moved, so a clamped drag does not build up.
    // With the start at 50 and the mouse at 60, a bar that moved only 4 leaves the start at 54.
    m_dragStart += (bar.across ? moved.left - bar.rect.left : moved.top - bar.rect.top);
}

void SplitWindow::MouseButtonUp(const MouseEvent& ev)
{
    if (m_dragBar >= 0) {
        // The release position is applied as a last move before the drag ends.
        MouseMove(ev);
        m_dragBar = -1;
        ReleaseMouse();
    }
}

} // namespace qk
