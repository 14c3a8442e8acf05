// Application: process-wide state over QApplication.
//
// The state lives in one object made on first use; its event filter on the
// QApplication records input events (AnyInput) and offers key presses to the
// inserted accelerators before any widget.
//
// Invariants:
//  1. Posted user events are Qt events to one receiver object; a removed
//     event id is remembered until its event arrives, which is then dropped.
//  2. Reschedule does not nest: a Reschedule from inside a handler that an
//     outer Reschedule is running returns at once.
//  3. A Reschedule that finds nothing to do right after the previous one
//     returned, when that one too found nothing and came right after its
//     own previous one (a caller waiting in a loop), waits for the next
//     event, at most RESCHEDULE_IDLE_WAIT_MS, instead of returning at once:
//     a wait loop sleeps in the event loop rather than spinning a core, and
//     what it waits for (a socket, a timer) wakes it at once. Busy work that
//     lets events in between its steps (a search calls twice per page, once
//     right after the other) never waits: its steps take longer than the gap.
//  4. Input is pending (AnyInput) from its delivery until the event loop
//     next waits for events (the dispatcher's aboutToBlock), at most 100 ms:
//     whatever the loop delivers in one go counts, a loop that went idle
//     has nothing pending. Timer events are never pending input, so a timer
//     that asks is not held up by its own or other timers.
#include "platform/ui/Application.h"

#include "platform/tools/AppData.h"
#include "platform/tools/Assert.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/QtEventMap.h"
#include "platform/ui/WorkWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <set>
#include <unistd.h>

namespace qk {

namespace {

// Invariant 3: a Reschedule within this time of the last one's return, with
// nothing to do, is a quick idle call; the second such call in a row counts
// as a wait loop and waits up to the limit.
constexpr qint64 RESCHEDULE_LOOP_GAP_NS = 50000;
constexpr int RESCHEDULE_IDLE_WAIT_MS = 20;

const QEvent::Type USER_EVENT_TYPE = QEvent::Type(QEvent::User + 333);

class UserQEvent : public QEvent {
public:
    UserQEvent(unsigned long id, Hdl hdl, unsigned long appId, void* data)
        : QEvent(USER_EVENT_TYPE), id(id), hdl(std::move(hdl)), appId(appId), data(data)
    {
    }
    unsigned long id;    // for RemoveUserEvent
    Hdl hdl;             // called when set
    unsigned long appId; // else UserEvent(appId, data) of the application object
    void* data;
};

class AppState : public QObject {
public:
    AppState() { clock.start(); }

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        uint16_t cls = 0;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: cls = INPUT_MOUSE; break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: cls = INPUT_KEYBOARD; break;
        case QEvent::Paint: cls = INPUT_PAINT; break;
        case QEvent::Timer: cls = INPUT_TIMER; break;
        default: break;
        }
        if (cls)
            for (int i = 0; i < 5; ++i)
                if (cls & (1u << i)) {
                    lastInput[i] = clock.elapsed();
                    inputWait[i] = waits;
                }
        if (e->type() == QEvent::KeyPress && !accels.empty()) {
            // A key event that a widget ignores travels on to its parent and
            // passes the filter again; it is offered to the accelerators once.
            if (IsPropagation(receiver, e))
                return false;
            lastAccelEvent = e;
            lastAccelReceiver = receiver;
            const KeyEvent ke = QtEventMap::FromQt(*static_cast<QKeyEvent*>(e));
            if (ke.GetKeyCode().GetCode() &&
                Application::HandleAccel(ke.GetKeyCode().GetFullCode()))
                return true;
        }
        return false;
    }

    bool IsPropagation(QObject* receiver, const QEvent* e) const
    {
        if (e != lastAccelEvent || !lastAccelReceiver)
            return false;
        for (QObject* o = lastAccelReceiver->parent(); o; o = o->parent())
            if (o == receiver)
                return true;
        return false;
    }

    bool event(QEvent* e) override
    {
        if (e->type() != USER_EVENT_TYPE)
            return QObject::event(e);
        auto* u = static_cast<UserQEvent*>(e);
        if (removed.erase(u->id))
            return true;
        if (u->hdl.IsSet())
            u->hdl.Call(u->data);
        else if (Application* app = Application::GetApp())
            app->UserEvent(u->appId, u->data);
        else if (u->appId == APPEVENT_USEREVENT_ID)
            delete static_cast<ApplicationEvent*>(u->data);
        return true;
    }

    QElapsedTimer clock;
    qint64 lastInput[5] = {-100000, -100000, -100000, -100000, -100000};
    // Invariant 4: how often the loop went to wait, and that count when
    // each class's last input arrived.
    unsigned long waits = 1;
    unsigned long inputWait[5] = {};
    std::vector<Accelerator*> accels; // borrowed
    const QEvent* lastAccelEvent = nullptr;
    QPointer<QObject> lastAccelReceiver;
    std::set<unsigned long> removed;
    unsigned long nextEventId = 1;
    Application* app = nullptr;
    String appName;
    International appIntl;
    Font appFont{String("DejaVu Sans"), Size(0, 9)};
    Window* appWindow = nullptr;
    MenuBar* appMenu = nullptr;
    Window* defDialogParent = nullptr;
    int waitCount = 0;
    int modalCount = 0;
    bool inReschedule = false;
    QElapsedTimer lastReschedule; // when the last Reschedule returned
    int quickIdleCalls = 0;       // invariant 3: quick idle calls in a row
    bool filterInstalled = false;
    bool waitWatched = false;
};

AppState& State()
{
    static AppState* s = new AppState; // lives as long as the process
    if (!s->filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(s);
        s->filterInstalled = true;
    }
    if (!s->waitWatched && QAbstractEventDispatcher::instance()) {
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, s, [] { ++State().waits; });
        s->waitWatched = true;
    }
    return *s;
}

int gArgc = 1;
char gArgv0[] = "qkapp";
char* gArgv[] = {gArgv0, nullptr};

} // namespace

Application::Application()
{
    State().app = this;
}

Application::~Application()
{
    if (State().app == this)
        State().app = nullptr;
}

Application* Application::GetApp()
{
    return State().app;
}

int Application::Main()
{
    return Execute();
}

void Application::UserEvent(unsigned long id, void* data)
{
    if (id == APPEVENT_USEREVENT_ID) {
        std::unique_ptr<ApplicationEvent> ev(static_cast<ApplicationEvent*>(data));
        if (ev)
            AppEvent(*ev);
    }
}

void Application::AppEvent(const ApplicationEvent&) {}

bool Application::EnsureQt()
{
    if (!QCoreApplication::instance())
        new QApplication(gArgc, gArgv); // owned by the process
    State();
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int Application::Execute()
{
    return EnsureQt() ? QApplication::exec() : -1;
}

void Application::Quit()
{
    QCoreApplication::exit(0);
}

void Application::Reschedule()
{
    AppState& s = State();
    if (s.inReschedule)
        return;
    s.inReschedule = true;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const bool busy = dispatcher ? dispatcher->processEvents(QEventLoop::AllEvents)
                                 : (QCoreApplication::processEvents(QEventLoop::AllEvents), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Invariant 3: idle and called again at once, twice in a row.
    const bool quickIdle = !busy && s.lastReschedule.isValid() &&
                           s.lastReschedule.nsecsElapsed() < RESCHEDULE_LOOP_GAP_NS;
    s.quickIdleCalls = quickIdle ? s.quickIdleCalls + 1 : 0;
    if (quickIdle && dispatcher && s.quickIdleCalls >= 2) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(RESCHEDULE_IDLE_WAIT_MS);
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    s.lastReschedule.start();
    QK_ASSERT(s.inReschedule, "Application::Reschedule",
              "an inner Reschedule returned without running (2)");
    s.inReschedule = false;
}

void Application::Yield()
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool Application::AnyInput(uint16_t classes)
{
    AppState& s = State();
    const qint64 now = s.clock.elapsed();
    classes &= uint16_t(~INPUT_TIMER);
    for (int i = 0; i < 5; ++i)
        if ((classes & (1u << i)) && s.inputWait[i] == s.waits && now - s.lastInput[i] < 100)
            return true;
    return false;
}

unsigned long Application::PostUserEvent(Hdl hdl, void* data)
{
    AppState& s = State();
    const unsigned long id = s.nextEventId++;
    QK_ASSERT(!s.removed.count(id), "Application::PostUserEvent",
              "only ids already handed out are removed (1)");
    QCoreApplication::postEvent(&s, new UserQEvent(id, std::move(hdl), 0, data));
    return id;
}

unsigned long Application::PostUserEvent(unsigned long appId, void* data)
{
    AppState& s = State();
    const unsigned long id = s.nextEventId++;
    QK_ASSERT(!s.removed.count(id), "Application::PostUserEvent",
              "only ids already handed out are removed (1)");
    QCoreApplication::postEvent(&s, new UserQEvent(id, Hdl(), appId, data));
    return id;
}

void Application::RemoveUserEvent(unsigned long eventId)
{
    if (eventId && eventId < State().nextEventId)
        State().removed.insert(eventId);
}

void Application::PostAppEvent(const ApplicationEvent& ev)
{
    PostUserEvent(APPEVENT_USEREVENT_ID, new ApplicationEvent(ev));
}

void Application::SetAppName(const String& name)
{
    State().appName = name;
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(QString::fromStdString(name));
}

String Application::GetAppName()
{
    return State().appName;
}

String Application::GetAppFileName()
{
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? String(std::string(buf, size_t(n))) : String();
}

void Application::SetAppInternational(const International& intl)
{
    State().appIntl = intl;
}
International Application::GetAppInternational()
{
    return State().appIntl;
}

Font Application::GetStandardFont(uint16_t which)
{
    switch (which) {
    case 1: return Font(String("DejaVu Serif"), Size(0, 0));
    case 3: return Font(String("DejaVu Sans Mono"), Size(0, 0));
    default: return Font(String("DejaVu Sans"), Size(0, 0));
    }
}

void Application::SetAppFont(const Font& f)
{
    State().appFont = f;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QFont qf(QString::fromStdString(Font::SubstituteFamily(f.GetName())));
        qf.setPointSize(int(std::clamp(f.GetSize().height, 1L, 200L)));
        QApplication::setFont(qf);
    }
}

Font Application::GetAppFont()
{
    return State().appFont;
}
void Application::SetAppWindow(Window* w)
{
    AppState& s = State();
    if (auto* old = dynamic_cast<WorkWindow*>(s.appWindow); old && old->GetMenuBar() == s.appMenu)
        old->SetMenuBar(nullptr);
    s.appWindow = w;
    if (auto* ww = dynamic_cast<WorkWindow*>(w))
        ww->SetMenuBar(s.appMenu);
}

Window* Application::GetAppWindow()
{
    return State().appWindow;
}

void Application::SetAppMenu(MenuBar* menu)
{
    AppState& s = State();
    s.appMenu = menu;
    if (auto* ww = dynamic_cast<WorkWindow*>(s.appWindow))
        ww->SetMenuBar(menu);
}

MenuBar* Application::GetAppMenu()
{
    return State().appMenu;
}

void* Application::GetAppData(uint16_t slot)
{
    return qk::GetAppData(slot);
}
void Application::SetAppData(uint16_t slot, void* data)
{
    qk::SetAppData(slot, data);
}
void Application::SetDefDialogParent(Window* w)
{
    State().defDialogParent = w;
}
Window* Application::GetDefDialogParent()
{
    return State().defDialogParent;
}

void Application::EnterWait()
{
    if (State().waitCount++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Application::LeaveWait()
{
    AppState& s = State();
    if (s.waitCount == 0)
        return; // unbalanced call: ignored
    if (--s.waitCount == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

bool Application::IsWait()
{
    return State().waitCount > 0;
}

void Application::EnterModalMode()
{
    ++State().modalCount;
}
void Application::LeaveModalMode()
{
    if (State().modalCount > 0)
        --State().modalCount;
}
bool Application::IsInModalMode()
{
    return State().modalCount > 0;
}

void Application::InsertAccel(Accelerator* accel)
{
    if (accel &&
        std::find(State().accels.begin(), State().accels.end(), accel) == State().accels.end())
        State().accels.push_back(accel);
}

void Application::RemoveAccel(Accelerator* accel)
{
    auto& v = State().accels;
    v.erase(std::remove(v.begin(), v.end(), accel), v.end());
}

bool Application::HandleAccel(uint16_t code)
{
    // A copy: a handler may insert or remove accelerators.
    const std::vector<Accelerator*> accels = State().accels;
    for (auto it = accels.rbegin(); it != accels.rend(); ++it) {
        const auto& live = State().accels;
        if (std::find(live.begin(), live.end(), *it) != live.end() && (*it)->Fire(KeyCode(code)))
            return true;
    }
    return false;
}

bool Application::StartApplication(const String& program, const std::vector<String>& args)
{
    QStringList list;
    for (const String& a : args)
        list << QString::fromStdString(a);
    return QProcess::startDetached(QString::fromStdString(program), list);
}

} // namespace qk
