// ZfxFrameWindow: bars, views and child windows of the host's main window.
//
// Invariants:
//  1. m_active is one of m_frames, or null; only its window is shown.
//  2. The menu manager and accelerator always belong to m_menuBar / the
//     document type the bars were built for (m_barsFor).
#include "platform/framework/visual/ZfxFrameWindow.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxModule.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/visual/ZfxChildWindow.h"
#include "platform/framework/visual/ZfxMenuManager.h"
#include "platform/framework/visual/ZfxStatusBar.h"
#include "platform/framework/visual/ZfxStatusBarControl.h"
#include "platform/framework/visual/ZfxToolBoxManager.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/framework/visual/ZfxViewShell.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/Timer.h"
#include "platform/ui/ToolBox.h"

#include <QToolBar>

#include <algorithm>
#include <ctime>

namespace qk {

namespace {

// The frame returned by Get. The constructor sets it and the destructor clears it.
ZfxFrameWindow* g_frame = nullptr;

// The resource manager a resource id of `module` is read from.
const ResMgr* ManagerOf(const ResId& id, const ZfxModule* module)
{
    // The id's own resource manager wins; otherwise the module's is used, and null when there is
    // neither.
    return id.GetResMgr() ? id.GetResMgr() : (module ? module->GetResMgr() : nullptr);
}

String TwoDigits(int v)
{
    // Pads a one-digit value with a leading zero: 7 becomes "07".
    return String(v < 10 ? "0" : "") + std::to_string(v);
}

} // namespace

ZfxFrameWindow::ZfxFrameWindow(ZfxApplication& app)
    : WorkWindow(nullptr), m_app(app), m_docArea(std::make_unique<Window>(this)),
      m_statusBar(std::make_unique<ZfxStatusBar>(this)), m_clock(std::make_unique<Timer>())
{
    g_frame = this;
    SetText(app.GetName());
    m_docArea->SetBackground(Color(0x9098A0));
    m_docArea->Show();
    m_statusBar->Show();
    app.SetStatusBarManager(m_statusBar.get());
    // The application's new-document and close-document hooks route into OpenView and CloseViews;
    // the destructor removes them again.
    app.SetNewDocumentHdl([this](ZfxObjectShell& doc) { OpenView(doc); });
    app.SetCloseDocumentHdl([this](ZfxObjectShell& doc) { CloseViews(doc); });
    Application::SetAppWindow(this);
    // The clock ticks every second and repeats. UpdateClock writes only when a time or date field
    // exists.
    m_clock->SetTimeout(1000);
    m_clock->SetRepeating(true);
    m_clock->SetTimeoutHdl(Link::Make<&ZfxFrameWindow::UpdateClock>(this));
    m_clock->Start();
    // RebuildBars builds the menu, bars and status fields before the first size is set; the Resize
    // that follows lays them out.
    RebuildBars();
    SetPosSizePixel(Point(0, 0), Size(800, 560));
}

ZfxFrameWindow::~ZfxFrameWindow()
{
    // Timer and hooks go first so no callback reaches a frame that is partly torn down.
    m_clock->Stop();
    m_app.SetNewDocumentHdl(nullptr);
    m_app.SetCloseDocumentHdl(nullptr);
    // The status bar manager is removed only if it is still this frame's.
    if (m_app.GetStatusBarManager() == m_statusBar.get())
        m_app.SetStatusBarManager(nullptr);
    m_active = nullptr;
    m_app.Activate(nullptr);
    // Then child windows, object bars, the menu manager before the menu bar it was built on, and
    // the menu bar only after it is detached from the window.
    m_frames.clear(); // views before the documents they show
    m_childWindows.clear();
    m_objectBars.clear();
    m_menuManager.reset();
    SetMenuBar(nullptr);
    m_menuBar.reset();
    if (m_accel)
        Application::RemoveAccel(m_accel.get());
    m_statusBar->ClearFields();
    if (Application::GetAppWindow() == this)
        Application::SetAppWindow(nullptr);
    g_frame = nullptr;
}

ZfxFrameWindow* ZfxFrameWindow::Get()
{
    return g_frame;
}

ZfxModule* ZfxFrameWindow::ActiveModule() const
{
    // Uses the module of the active document, otherwise the first module, and null when there are
    // no modules.
    if (m_active && m_active->GetObjectShell())
        return m_app.GetModuleOf(*m_active->GetObjectShell());
    return m_app.GetModules().empty() ? nullptr : m_app.GetModules().front();
}

ZfxViewFrame* ZfxFrameWindow::OpenView(ZfxObjectShell& doc)
{
    const ZfxObjectFactory* factory = doc.GetFactory();
    // A document without a factory or without view factories gets no view; null is returned.
    if (!factory || factory->GetViewFactoryCount() == 0)
        return nullptr;
    m_frames.push_back(std::make_unique<ZfxViewFrame>(*this, doc));
    ZfxViewFrame* frame = m_frames.back().get();
    ActivateFrame(frame);
    return frame;
}

void ZfxFrameWindow::ActivateFrame(ZfxViewFrame* frame)
{
    // Checks invariant 1 before changing m_active.
    QK_ASSERT(!frame || std::any_of(m_frames.begin(), m_frames.end(),
                                    [frame](const auto& f) { return f.get() == frame; }),
              "ZfxFrameWindow::ActivateFrame", "the active frame is one of the frames (1)");
    // The old view is deactivated and hidden only when a different frame takes over, so activating
    // the same frame again does not hide it.
    if (m_active && m_active != frame) {
        if (ZfxViewShell* view = m_active->GetViewShell())
            view->Deactivate(true);
        m_active->GetWindow()->Hide();
    }
    m_active = frame;
    if (frame) {
        frame->GetWindow()->Show();
        // The application learns of the new document and view before the view's own Activate runs.
        m_app.Activate(frame->GetObjectShell(), frame->GetViewShell());
        if (ZfxViewShell* view = frame->GetViewShell())
            view->Activate(true);
        SetText(m_app.GetName() + " - " + frame->GetObjectShell()->GetTitle());
    } else {
        m_app.Activate(nullptr);
        SetText(m_app.GetName());
    }
    // The active shells changed, so the bars are rebuilt and every binding is invalidated for its
    // state to be queried again.
    RebuildBars();
    m_app.GetBindings().InvalidateAll();
}

void ZfxFrameWindow::CloseViews(ZfxObjectShell& doc)
{
    // Takes the frames of `doc` out of m_frames and hides them; they live on in `closing` until
    // the queued events run.
    std::vector<std::shared_ptr<ZfxViewFrame>> closing;
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if ((*it)->GetObjectShell() == &doc) {
            (*it)->GetWindow()->Hide();
            closing.emplace_back(std::move(*it));
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
    // m_active is cleared first so ActivateFrame does not deactivate or hide a frame that is being
    // closed. The most recently opened remaining frame becomes active.
    if (std::any_of(closing.begin(), closing.end(),
                    [this](const auto& f) { return f.get() == m_active; })) {
        m_active = nullptr;
        ActivateFrame(m_frames.empty() ? nullptr : m_frames.back().get());
    }
    // Destroyed from the event loop, before the document (posted after this).
    for (auto& f : closing)
        m_app.GetEventQueue().Post([f] {});
}

ZfxToolBoxManager* ZfxFrameWindow::GetObjectBar(size_t i) const
{
    // Null for an index past the last bar.
    return i < m_objectBars.size() ? m_objectBars[i].get() : nullptr;
}

ZfxToolBoxManager* ZfxFrameWindow::FindObjectBar(uint16_t slot) const
{
    // The first object bar whose toolbox holds the slot, or null.
    for (const auto& bar : m_objectBars)
        if (bar->GetToolBox().GetItemPos(slot) != TOOLBOX_ITEM_NOTFOUND)
            return bar.get();
    return nullptr;
}

void ZfxFrameWindow::RebuildBars()
{
    ZfxModule* module = ActiveModule();
    ZfxObjectShell* doc = m_active ? m_active->GetObjectShell() : nullptr;
    // The active document's factory decides the menu and accelerator; with no document, the active
    // module's factory does.
    const ZfxObjectFactory* factory =
        doc ? doc->GetFactory() : (module ? module->GetFactory() : nullptr);
    ZfxBindings& bindings = m_app.GetBindings();

    // The menu bar and accelerator are rebuilt only when the factory changes. Switching between
    // two documents of the same type keeps them, while object bars and status fields are rebuilt
    // every time.
    if (factory != m_barsFor) {
        m_barsFor = factory;
        m_menuManager.reset();
        SetMenuBar(nullptr);
        m_menuBar.reset();
        if (m_accel) {
            Application::RemoveAccel(m_accel.get());
            m_accel.reset();
        }
        // Without a menu bar id or a resource manager, the frame has no menu bar and no menu
        // manager.
        if (const ResId* id = factory ? factory->GetMenuBarId() : nullptr)
            if (const ResMgr* mgr = ManagerOf(*id, module)) {
                m_menuBar = std::make_unique<MenuBar>(*mgr, id->GetId());
                m_menuManager = std::make_unique<ZfxMenuManager>(*m_menuBar, bindings);
                SetMenuBar(m_menuBar.get());
            }
        if (const ResId* id = factory ? factory->GetAccelId() : nullptr)
            if (const ResMgr* mgr = ManagerOf(*id, module))
                if (std::optional<ResAccelerator> res = mgr->GetAccelerator(id->GetId())) {
                    m_accel = std::make_unique<Accelerator>(*res);
                    m_accel->SetSelectHdl(Link::Make<&ZfxFrameWindow::AccelSelected>(this));
                    Application::InsertAccel(m_accel.get());
                }
    }
    // Checks invariant 2 after the menu bar and accelerator are rebuilt.
    QK_ASSERT((m_menuManager != nullptr) == (m_menuBar != nullptr) &&
                  GetMenuBar() == m_menuBar.get() && (m_barsFor || (!m_menuBar && !m_accel)),
              "ZfxFrameWindow::RebuildBars",
              "menu manager and accelerator belong to the menu bar and the document type (2)");

    // Object bars of the active shells, top of the stack first.
    m_objectBars.clear();
    ZfxDispatcher& dispatcher = *m_app.GetDispatcher();
    // Walks the dispatcher's shell stack until the first missing level. For each shell it follows
    // the interface and its parents, and hidden object bars are skipped.
    for (uint16_t level = 0; ZfxShell* shell = dispatcher.GetShell(level); ++level)
        for (const ZfxInterface* i = shell->GetInterface(); i; i = i->GetParent())
            for (uint16_t n = 0; n < i->GetObjectBarCount(); ++n) {
                if (!i->IsObjectBarVisible(n))
                    continue;
                auto bar = std::make_unique<ZfxToolBoxManager>(this, bindings,
                                                               i->GetObjectBarResId(n), module);
                // Only the side bits of the position are compared; every other side goes to the
                // top.
                const bool left =
                    (i->GetObjectBarPos(n) & ZFX_OBJECTBAR_SIDE_MASK) == ZFX_OBJECTBAR_LEFT;
                bar->SetAlignment(left ? WindowAlign::LEFT : WindowAlign::TOP);
                bar->GetToolBox().Show();
                m_objectBars.push_back(std::move(bar));
            }

    // The status bar fields of the document type.
    m_statusBar->ClearFields();
    // The document fills the fields first; the module fills them only if the document added none.
    if (doc)
        doc->FillStatusBar(*m_statusBar);
    if (m_statusBar->GetItemCount() == 0 && module)
        module->FillStatusBar(*m_statusBar);
    // Each field except time and date gets a control, from the module's factory for that id or the
    // generic one. UpdateClock writes time and date.
    for (uint16_t pos = 0; pos < m_statusBar->GetItemCount(); ++pos) {
        const uint16_t id = m_statusBar->GetItemId(pos);
        if (id == ZFX_STATUSBAR_TIME || id == ZFX_STATUSBAR_DATE)
            continue;
        const ZfxStbCtrlFactory* f = module ? module->GetStatusBarControlFactory(id) : nullptr;
        m_statusBar->SetControl(id,
                                f ? f->pCreate(id, *m_statusBar, bindings)
                                  : ZfxStatusBarControl::CreateImpl(id, *m_statusBar, bindings));
    }
    // The clock fields are filled now rather than after the next tick.
    UpdateClock(nullptr);
    Layout();
}

void ZfxFrameWindow::ToggleChildWindow(uint16_t id)
{
    // Toggles on visibility, so a hidden window that exists is shown again rather than created
    // again.
    SetChildWindow(id, !HasChildWindow(id));
}

void ZfxFrameWindow::SetChildWindow(uint16_t id, bool show)
{
    auto it = m_childWindows.find(id);
    if (show && it == m_childWindows.end()) {
        // The active module's factory is tried first, then each module in order until one is
        // found.
        const ZfxChildWinFactory* factory = nullptr;
        if (ZfxModule* module = ActiveModule())
            factory = module->GetChildWindowFactory(id);
        for (ZfxModule* m : m_app.GetModules())
            if (!factory)
                factory = m->GetChildWindowFactory(id);
        // With no factory, or when the factory makes nothing, nothing changes and no layout runs.
        if (!factory)
            return;
        std::unique_ptr<ZfxChildWindow> child = factory->pCreate(this, id, m_app.GetBindings());
        if (!child)
            return;
        it = m_childWindows.emplace(id, std::move(child)).first;
    }
    // Hiding a window that was never created does nothing.
    if (it == m_childWindows.end())
        return;
    // Hidden child windows stay in the map and are only hidden.
    if (show)
        it->second->Show();
    else
        it->second->Hide();
    Layout();
}

bool ZfxFrameWindow::HasChildWindow(uint16_t id) const
{
    auto it = m_childWindows.find(id);
    return it != m_childWindows.end() && it->second->IsVisible();
}

ZfxChildWindow* ZfxFrameWindow::GetChildWindow(uint16_t id) const
{
    auto it = m_childWindows.find(id);
    // A hidden child window gives null even though it exists.
    return it != m_childWindows.end() && it->second->IsVisible() ? it->second.get() : nullptr;
}

void ZfxFrameWindow::Resize()
{
    WorkWindow::Resize();
    Layout();
}

// Lays out, in order: top bars stacked at full width; left bars side by side beneath them, down to
// the status bar; visible child windows in a right column as wide as the widest one, sharing its
// height evenly; the document area in what remains. At 800x560 with a 24-pixel status bar, a
// 30-pixel top bar and two children 200 wide, each child is 253 high and the document area is
// 600x506 at (0,30).
void ZfxFrameWindow::Layout()
{
    const Size out = GetOutputSizePixel();
    long top = 0, left = 0;
    const long statusH = m_statusBar->CalcWindowSizePixel().height;
    const long bottom = std::max(0L, out.height - statusH);
    for (const auto& bar : m_objectBars)
        if (bar->GetAlignment() == WindowAlign::TOP) {
            const long h = bar->CalcWindowSizePixel().height;
            bar->GetToolBox().SetPosSizePixel(Point(0, top), Size(out.width, h));
            top += h;
        }
    for (const auto& bar : m_objectBars)
        if (bar->GetAlignment() == WindowAlign::LEFT) {
            const long w = bar->CalcWindowSizePixel().width;
            bar->GetToolBox().SetPosSizePixel(Point(left, top), Size(w, bottom - top));
            left += w;
        }
    long childW = 0, visible = 0;
    for (const auto& [id, child] : m_childWindows)
        if (child->IsVisible()) {
            childW = std::max(childW, child->GetOptimalSizePixel().width);
            ++visible;
        }
    // A visible child without a window still counts in the split, leaving its share empty at the
    // bottom of the column.
    if (visible) {
        const long h = (bottom - top) / visible;
        long y = top;
        for (const auto& [id, child] : m_childWindows)
            if (child->IsVisible() && child->GetWindow()) {
                child->GetWindow()->SetPosSizePixel(Point(out.width - childW, y), Size(childW, h));
                y += h;
            }
    }
    m_docArea->SetPosSizePixel(Point(left, top),
                               Size(std::max(0L, out.width - left - childW), bottom - top));
    m_statusBar->SetPosSizePixel(Point(0, bottom), Size(out.width, statusH));
    // The active view frame resizes after the document area has its new size.
    if (m_active)
        m_active->Resize();
}

bool ZfxFrameWindow::Close()
{
    // The list is copied before documents are closed, and the application quits afterwards in
    // every case.
    const std::vector<ZfxObjectShell*> docs = m_app.GetDocuments();
    for (ZfxObjectShell* doc : docs)
        m_app.CloseDocument(*doc);
    Application::Quit();
    return true;
}

long ZfxFrameWindow::AccelSelected(Accelerator* accel)
{
    // An item id of 0 is ignored; other ids are executed synchronously through the dispatcher.
    if (accel && accel->GetCurItemId())
        m_app.GetDispatcher()->Execute(accel->GetCurItemId(), ZFX_CALLMODE_SYNCHRON);
    return 0;
}

long ZfxFrameWindow::UpdateClock(Timer*)
{
    const bool hasTime = m_statusBar->GetItemPos(ZFX_STATUSBAR_TIME) != STATUSBAR_ITEM_NOTFOUND;
    const bool hasDate = m_statusBar->GetItemPos(ZFX_STATUSBAR_DATE) != STATUSBAR_ITEM_NOTFOUND;
    if (!hasTime && !hasDate)
        return 0;
    const International intl = Application::GetAppInternational();
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const String& ts = intl.GetTimeSep();
    m_statusBar->SetItemText(ZFX_STATUSBAR_TIME, TwoDigits(t.tm_hour) + ts + TwoDigits(t.tm_min) +
                                                     ts + TwoDigits(t.tm_sec));
    const String& ds = intl.GetDateSep();
    // tm_mon counts from 0 and tm_year from 1900, so month index 2 gives "03".
    const String d = TwoDigits(t.tm_mday), m = TwoDigits(t.tm_mon + 1),
                 y = std::to_string(t.tm_year + 1900);
    String date;
    // DMY and YMD are handled explicitly; every other format gives month, day, year.
    switch (intl.GetDateFormat()) {
    case DMY: date = d + ds + m + ds + y; break;
    case YMD: date = y + ds + m + ds + d; break;
    default: date = m + ds + d + ds + y; break;
    }
    m_statusBar->SetItemText(ZFX_STATUSBAR_DATE, date);
    return 0;
}

} // namespace qk
