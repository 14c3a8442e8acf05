// MDIApplication: one QMdiArea filling the frame's output area, the list of
// document windows in opening order and the window list of the MDI menu.
//
// Invariants:
//  1. The list holds exactly the MDIWindows alive (they add and remove
//     themselves).
//  2. The menu's window entries are our own QActions after its items; they
//     are rebuilt each time the menu opens and never touch its Menu items.
#include "platform/ui/MDIApplication.h"

#include "platform/tools/Assert.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WorkWindow.h"

#include <QActionGroup>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace qk {

namespace {

// Property marking the actions FillMenu adds, so that removing and counting them never touches the
// menu's own items.
constexpr const char* MENU_ENTRY = "qkMdiEntry";

// Keeps the area the size of the frame's output area.
class AreaSizer : public QObject {
public:
    explicit AreaSizer(QMdiArea* area) : m_area(area) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Answers false so the frame still handles its own resize; the area only follows it.
        if (e->type() == QEvent::Resize && m_area)
            m_area->setGeometry(static_cast<QWidget*>(o)->rect());
        return false;
    }

private:
    // Becomes null once the area is deleted (SetFrame deletes it), so a late resize is ignored.
    QPointer<QMdiArea> m_area;
};

// The one process-wide MDI state; State() creates it on first use.
struct MdiState {
    WorkWindow* frame = nullptr;
    QPointer<QMdiArea> area;
    std::unique_ptr<AreaSizer> sizer;
    std::vector<MDIWindow*> windows;
    MDIWindow* active = nullptr;
    PopupMenu* menu = nullptr;
    QMetaObject::Connection menuHook;
};

MdiState& State()
{
    static MdiState s;
    return s;
}

// Linear search of the live list; a frame no listed window owns answers null.
MDIWindow* OwnerOf(QMdiSubWindow* sub)
{
    for (MDIWindow* w : State().windows)
        if (w->GetFrame() == sub)
            return w;
    return nullptr;
}

// Runs on QMdiArea's activation signal; a null sub-window (none active) leaves only the previous
// window to be deactivated.
void Activated(QMdiSubWindow* sub)
{
    MdiState& s = State();
    MDIWindow* now = OwnerOf(sub);
    if (now == s.active)
        return;
    MDIWindow* before = s.active;
    // The new active window is stored before the calls, so Deactivate and Activate already see it
    // through GetActiveWindow.
    s.active = now;
    if (before)
        before->Deactivate();
    if (now)
        now->Activate();
}

void FillMenu()
{
    MdiState& s = State();
    QMenu* q = s.menu ? s.menu->GetQMenu() : nullptr;
    if (!q)
        return;
    // Entries of the last opening are removed first, so each opening lists the current windows
    // once.
    for (QAction* a : q->actions())
        if (a->property(MENU_ENTRY).toBool()) {
            q->removeAction(a);
            delete a;
        }
    if (s.windows.empty())
        return;
    QAction* sep = q->addSeparator();
    sep->setProperty(MENU_ENTRY, true);
    int n = 0;
    for (MDIWindow* w : s.windows) {
        const QString title = QString::fromStdString(w->GetText());
        // Entries are numbered from 1 with a mnemonic digit: windows "A" and "B" with B active
        // give "&1 A" unchecked and "&2 B" checked.
        QAction* a = q->addAction(QStringLiteral("&%1 %2").arg(++n).arg(title));
        a->setProperty(MENU_ENTRY, true);
        a->setCheckable(true);
        a->setChecked(w == s.active);
        // The entry holds the frame, not the window, so choosing it after its window is gone finds
        // no owner and does nothing.
        QPointer<QWidget> frame(w->GetFrame());
        QObject::connect(a, &QAction::triggered, [frame] {
            if (MDIWindow* target =
                    frame ? OwnerOf(qobject_cast<QMdiSubWindow*>(frame.data())) : nullptr)
                target->ToTop();
        });
    }
#ifdef QK_ENABLE_ASSERTS
    // Walks the actions and checks that no plain item follows a window entry.
    bool ours = false;
    for (QAction* a : q->actions()) {
        const bool entry = a->property(MENU_ENTRY).toBool();
        QK_ASSERT(entry || !ours, "MDIApplication::FillMenu",
                  "the window entries follow the menu's own items (2)");
        ours = ours || entry;
    }
#endif
}

} // namespace

void MDIApplication::SetFrame(WorkWindow* frame)
{
    MdiState& s = State();
    if (s.area) {
        // The filter comes off the old frame before the area it resizes is deleted.
        if (s.frame && s.frame->GetQWidget())
            s.frame->GetQWidget()->removeEventFilter(s.sizer.get());
        delete s.area.data();
    }
    s.sizer.reset();
    s.frame = frame;
    QWidget* inner = frame ? frame->GetQWidget() : nullptr;
    // Without a frame widget no area exists, and windows added later stay top-level; windows
    // already listed are not moved into a new area either.
    if (!inner)
        return;
    s.area = new QMdiArea(inner);
    s.area->setGeometry(inner->rect());
    // Activation history order lets cycling through windows follow the order they were last used.
    s.area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    s.area->show();
    s.sizer = std::make_unique<AreaSizer>(s.area.data());
    inner->installEventFilter(s.sizer.get());
    QObject::connect(s.area.data(), &QMdiArea::subWindowActivated, Activated);
}

WorkWindow* MDIApplication::GetFrame()
{
    return State().frame;
}

size_t MDIApplication::GetWindowCount()
{
    return State().windows.size();
}

MDIWindow* MDIApplication::GetWindow(size_t pos)
{
    return pos < State().windows.size() ? State().windows[pos] : nullptr;
}

MDIWindow* MDIApplication::GetActiveWindow()
{
    return State().active;
}

bool MDIApplication::CloseAll()
{
    // Close() may destroy the window, so walk a copy and check each is alive.
    const std::vector<MDIWindow*> all = State().windows;
    // Every window is asked even after one refuses; the answer is false if any Close returned
    // false.
    bool allClosed = true;
    // Reverse order closes the last opened first: with A, B, C listed, C goes first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto& list = State().windows;
        if (std::find(list.begin(), list.end(), *it) == list.end())
            continue;
        if (!(*it)->Close())
            allClosed = false;
    }
    return allClosed;
}

void MDIApplication::Cascade()
{
    if (State().area)
        State().area->cascadeSubWindows();
}

namespace {
void Tile(bool rows)
{
    MdiState& s = State();
    if (!s.area)
        return;
    // Only visible sub-windows share the space; hidden ones keep their geometry.
    std::vector<QMdiSubWindow*> shown;
    for (MDIWindow* w : s.windows)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->GetFrame()); sub && sub->isVisible())
            shown.push_back(sub);
    if (shown.empty())
        return;
    const QRect r = s.area->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        // Restored to normal first so maximized or minimized windows take the new geometry.
        shown[size_t(i)]->showNormal();
        if (rows) {
            // Integer bands cover the viewport without gaps: height 100 and three windows give
            // tops 0, 33, 66 and heights 33, 33, 34.
            const int top = r.height() * i / n, bottom = r.height() * (i + 1) / n;
            shown[size_t(i)]->setGeometry(0, top, r.width(), bottom - top);
        } else {
            const int left = r.width() * i / n, right = r.width() * (i + 1) / n;
            shown[size_t(i)]->setGeometry(left, 0, right - left, r.height());
        }
    }
}
} // namespace

void MDIApplication::Horizontal()
{
    Tile(true);
}

void MDIApplication::Vertical()
{
    Tile(false);
}

void MDIApplication::SetMDIMenu(PopupMenu* menu)
{
    MdiState& s = State();
    // The old menu's hook is cut first so only the menu set now is filled on opening.
    QObject::disconnect(s.menuHook);
    s.menu = menu;
    if (QMenu* q = menu ? menu->GetQMenu() : nullptr)
        s.menuHook = QObject::connect(q, &QMenu::aboutToShow, FillMenu);
}

size_t MDIApplication::GetMenuWindowEntries()
{
    MdiState& s = State();
    QMenu* q = s.menu ? s.menu->GetQMenu() : nullptr;
    if (!q)
        return 0;
    // Rebuilds first so the count matches the live list; three windows make four marked actions,
    // the separator included, and answer 3.
    FillMenu();
    size_t n = 0;
    for (QAction* a : q->actions())
        n += a->property(MENU_ENTRY).toBool() && !a->isSeparator();
    return n;
}

void MDIApplication::Add(MDIWindow* w)
{
    MdiState& s = State();
    // Each window is added once, from its constructor.
    QK_ASSERT(std::find(s.windows.begin(), s.windows.end(), w) == s.windows.end(),
              "MDIApplication::Add", "a window is listed once, from its birth (1)");
    s.windows.push_back(w);
    // Without an area the window's frame stays a top-level window.
    if (s.area)
        s.area->addSubWindow(w->GetFrame());
}

void MDIApplication::Remove(MDIWindow* w)
{
    MdiState& s = State();
    // std::erase answers how many entries went; exactly one is expected.
    [[maybe_unused]] const size_t removed = std::erase(s.windows, w);
    QK_ASSERT(removed == 1, "MDIApplication::Remove", "the list holds every live window once (1)");
    // The active pointer is cleared so GetActiveWindow never answers a removed window; Deactivate
    // is not called here.
    if (s.active == w)
        s.active = nullptr;
    if (s.area)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->GetFrame()))
            s.area->removeSubWindow(sub);
}

} // namespace qk
