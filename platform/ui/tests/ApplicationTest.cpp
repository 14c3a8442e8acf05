// Application: user events, accelerators, input detection, wait cursor,
// timers, clipboard.
#include "platform/ui/Application.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qk;

// The second event's id is removed before Reschedule runs anything, so only the first handler
// runs; it receives &payload as its data pointer and pushes 7, and the -1 handler never runs.
TEST(ApplicationTest, UserEventsRunLaterAndCanBeRemoved)
{
    std::vector<long> seen;
    int payload = 7;
    Application::PostUserEvent(Link([&](void* d) {
                                   seen.push_back(*static_cast<int*>(d));
                                   return 0L;
                               }),
                               &payload);
    // PostUserEvent returns an id for the queued event, which is the handle RemoveUserEvent takes.
    const unsigned long dropped = Application::PostUserEvent(Link([&](void*) {
                                                                 seen.push_back(-1);
                                                                 return 0L;
                                                             }),
                                                             nullptr);
    Application::RemoveUserEvent(dropped);
    EXPECT_TRUE(seen.empty()); // not called synchronously
    // Pending user events run from Reschedule, so the surviving event delivers its payload here.
    Application::Reschedule();
    EXPECT_EQ(seen, std::vector<long>{7});
}

TEST(ApplicationTest, AppEventsReachTheApplicationObject)
{
    // The test expects a posted ApplicationEvent to reach the live Application object's AppEvent
    // override, which records the event name and data joined by "=".
    struct App : Application {
        void AppEvent(const ApplicationEvent& e) override
        {
            events.push_back(e.GetEvent() + "=" + e.GetData());
        }
        std::vector<std::string> events;
    } app;
    // The first String argument does not appear in what AppEvent records; only the second and
    // third make up the expected string.
    Application::PostAppEvent(
        ApplicationEvent(String("viewer"), String("OpenHelp"), String("topic 5")));
    Application::Reschedule();
    EXPECT_EQ(app.events, std::vector<std::string>{"OpenHelp=topic 5"});
}

TEST(ApplicationTest, InsertedAcceleratorTakesItsKeyBeforeTheWindow)
{
    struct KeyWindow : Window {
        KeyWindow() : Window(nullptr) {}
        void KeyInput(const KeyEvent& e) override { keys.push_back(e.GetKeyCode().GetFullCode()); }
        std::vector<uint16_t> keys;
    } win;
    Accelerator accel;
    // Only Return is an item of this accelerator, so Escape still reaches the window while it is
    // inserted.
    accel.InsertItem(1, KeyCode(KEY_RETURN));
    uint16_t fired = 0;
    // The select handler gets the Accelerator itself as its data and records the key code that
    // triggered it.
    accel.SetSelectHdl(Link([&](void* a) {
        fired = static_cast<Accelerator*>(a)->GetCurKeyCode().GetCode();
        return 1L;
    }));

    // A real Qt key press sent to the window's widget goes through WindowWidget::keyPressEvent and
    // DispatchKey, the same path as user input.
    auto press = [&](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(win.GetQWidget(), &e);
    };
    press(Qt::Key_Return);
    EXPECT_EQ(win.keys, std::vector<uint16_t>{KEY_RETURN}); // not inserted yet
    // While inserted, the accelerator takes Return, so the window gains only Escape; its first
    // KEY_RETURN came from the press before insertion.
    Application::InsertAccel(&accel);
    press(Qt::Key_Return);
    press(Qt::Key_Escape);
    Application::RemoveAccel(&accel);
    EXPECT_EQ(fired, KEY_RETURN);
    EXPECT_EQ(win.keys, (std::vector<uint16_t>{KEY_RETURN, KEY_ESCAPE}));
    EXPECT_TRUE(Application::AnyInput(INPUT_KEYBOARD));
    EXPECT_FALSE(Application::AnyInput(INPUT_MOUSE));
    // Once the loop has waited for events nothing is pending; timers never are.
    bool fired2 = false;
    // The single-shot timer gives WaitForMoreEvents something to wake up for, so the loop ends
    // only after the event loop has actually waited.
    QTimer::singleShot(1, [&fired2] { fired2 = true; });
    while (!fired2)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(Application::AnyInput(INPUT_ANY));
}

TEST(ApplicationTest, WaitCursorNestsAndUnbalancedLeaveIsHarmless)
{
    // A LeaveWait with no matching EnterWait must leave the wait state off, not drive it below
    // zero.
    Application::LeaveWait();
    EXPECT_FALSE(Application::IsWait());
    // Two enters need two leaves: after the first leave the wait cursor is still Qt's override
    // cursor, and only the second removes it.
    Application::EnterWait();
    Application::EnterWait();
    Application::LeaveWait();
    EXPECT_TRUE(Application::IsWait());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Application::LeaveWait();
    EXPECT_FALSE(Application::IsWait());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Depth counts handlers running inside one another; a maxDepth of 1 shows the inner event never
// ran inside the outer handler.
TEST(ApplicationTest, NestedRescheduleReturnsAtOnce)
{
    int depth = 0, maxDepth = 0;
    Application::PostUserEvent(
        Link([&](void*) {
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            Application::PostUserEvent(Link([&](void*) {
                                           ++depth;
                                           maxDepth = std::max(maxDepth, depth);
                                           --depth;
                                           return 0L;
                                       }),
                                       nullptr);
            Application::Reschedule(); // guarded: does not run the inner event here
            --depth;
            return 0L;
        }),
        nullptr);
    Application::Reschedule();
    // The inner event, posted while the outer handler ran, gets its turn from a top-level call,
    // where depth is back to 0.
    Application::Reschedule();
    EXPECT_EQ(maxDepth, 1);
}

TEST(ApplicationTest, TimerFiresOnceFromTheEventLoop)
{
    Timer t;
    int fired = 0;
    t.SetTimeout(5);
    t.SetTimeoutHdl(Link([&](void*) {
        ++fired;
        return 0L;
    }));
    t.Start();
    EXPECT_TRUE(t.IsActive());
    QElapsedTimer clock;
    clock.start();
    // The 2000 ms cap keeps the test from hanging if the timer never fires; the single-shot timer
    // must then be inactive.
    while (fired == 0 && clock.elapsed() < 2000)
        Application::Reschedule();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t.IsActive());
}

// A loop that only waits sleeps in the event loop; work that lets events in
// twice per step, the second time right after the first, never sleeps.
TEST(ApplicationTest, RescheduleSleepsInWaitLoopsButNotBetweenWorkSteps)
{
    // Qt is set up first so that the event dispatcher exists before its aboutToBlock signal is
    // watched.
    Application::EnsureQt();
    int blocks = 0;
    // aboutToBlock is counted each time the event loop is about to sleep waiting for events.
    const QMetaObject::Connection watch =
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    const auto work = [] {
        QElapsedTimer step;
        step.start();
        while (step.nsecsElapsed() < 300000) {
        } // a step of 0.3 ms
    };
    Application::Reschedule();
    // Fifty work steps of 0.3 ms, each followed by two back-to-back Reschedule calls, are expected
    // to cause no sleep at all.
    for (int page = 0; page < 50; ++page) {
        work();
        Application::Reschedule();
        Application::Reschedule();
    }
    EXPECT_EQ(blocks, 0);

    // Ten calls with no work between them form a wait loop, and at least three are expected to
    // sleep.
    for (int i = 0; i < 10; ++i)
        Application::Reschedule();
    EXPECT_GE(blocks, 3);
    // The lambda captures the local counter by reference, so it must be disconnected before the
    // test returns.
    QObject::disconnect(watch);
}

TEST(ApplicationTest, ClipboardRoundTripOfTextAndRtf)
{
    const std::string rtf = "{\\rtf1\\ansi Hello \\b world\\b0}";
    Clipboard::Clear();
    Clipboard::CopyString(String("Hello world"));
    // RTF is added as a second format beside the string, and CopyData reports whether it was
    // stored.
    ASSERT_TRUE(Clipboard::CopyData(FORMAT_RTF, rtf));
    EXPECT_TRUE(Clipboard::HasFormat(FORMAT_STRING));
    EXPECT_TRUE(Clipboard::HasFormat(FORMAT_RTF));
    EXPECT_EQ(Clipboard::PasteString(), "Hello world"); // text survives adding RTF
    EXPECT_EQ(Clipboard::PasteData(FORMAT_RTF), rtf);
    EXPECT_FALSE(Clipboard::CopyData(99, "x"));
    // Clear removes every format, so the RTF data is gone afterwards.
    Clipboard::Clear();
    EXPECT_FALSE(Clipboard::HasFormat(FORMAT_RTF));
}
