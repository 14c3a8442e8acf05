// Document windows in the frame's MDI area: activation, closing (all, and
// by the close box), tiling and the window list of the menu.
#include "platform/ui/Application.h"
#include "platform/ui/MDIApplication.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/WorkWindow.h"

#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include <string>
#include <vector>

using namespace qk;

namespace {

// Shared by all Doc instances, it records Activate and Close calls in order and is cleared by each
// fixture constructor.
std::vector<std::string> gLog;

// A document that logs its activations and closes; with refuse set, Close returns false and the
// window stays open.
struct Doc : MDIWindow {
    Doc(WorkWindow* frame, const char* name, bool refuse = false)
        : MDIWindow(frame), m_name(name), m_refuse(refuse)
    {
        SetText(String(name));
    }
    void Activate() override { gLog.push_back("activate " + m_name); }
    bool Close() override
    {
        gLog.push_back("close " + m_name);
        if (m_refuse)
            return false;
        // A successful Close deletes the object, so callers must not use the pointer after true is
        // returned.
        delete this;
        return true;
    }
    std::string m_name;
    bool m_refuse;
};

struct MDITest : ::testing::Test {
    MDITest()
    {
        gLog.clear();
        frame.SetPosSizePixel(Point(0, 0), Size(600, 400));
        // The frame is registered and shown before any Doc is created on it.
        MDIApplication::SetFrame(&frame);
        frame.Show();
    }
    ~MDITest() override
    {
        // Deletes whatever survived the test, such as the refusing b; the loop ends only because
        // each delete lowers the count.
        while (MDIApplication::GetWindowCount())
            delete MDIApplication::GetWindow(0);
        // The menu is detached before the frame is cleared.
        MDIApplication::SetMDIMenu(nullptr);
        MDIApplication::SetFrame(nullptr);
    }
    WorkWindow frame{nullptr};
};

} // namespace

TEST_F(MDITest, ActiveWindowFollowsToTopAndCloseAllGoesLastFirst)
{
    auto* a = new Doc(&frame, "a");
    auto* b = new Doc(&frame, "b", true);
    auto* c = new Doc(&frame, "c");
    for (MDIWindow* w :
         {static_cast<MDIWindow*>(a), static_cast<MDIWindow*>(b), static_cast<MDIWindow*>(c)})
        w->Show();
    a->ToTop();
    // Lets Qt process the activation so that Activate runs and the active window is updated.
    Application::Reschedule();
    EXPECT_EQ(MDIApplication::GetActiveWindow(), a);
    EXPECT_EQ(gLog.back(), "activate a");
    gLog.clear();
    // CloseAll goes from the last window to the first, carries on past a refusal and returns false
    // because one window stays open.
    EXPECT_FALSE(MDIApplication::CloseAll()); // b refuses
    EXPECT_EQ((std::vector<std::string>{"close c", "close b", "close a"}),
              std::vector<std::string>(gLog.begin(), gLog.begin() + 3));
    ASSERT_EQ(MDIApplication::GetWindowCount(), 1u);
    EXPECT_EQ(MDIApplication::GetWindow(0), b);
}

TEST_F(MDITest, CloseBoxReachesCloseFromTheEventLoop)
{
    auto* a = new Doc(&frame, "a");
    a->Show();
    static_cast<QMdiSubWindow*>(a->GetFrame())->close();
    // The close box defers the Close call to the event loop; it then runs within at most five
    // Reschedule passes.
    EXPECT_EQ(MDIApplication::GetWindowCount(), 1u); // not inside the close event
    for (int i = 0; i < 5 && MDIApplication::GetWindowCount(); ++i)
        Application::Reschedule();
    EXPECT_EQ(MDIApplication::GetWindowCount(), 0u);
    EXPECT_EQ(MDIApplication::GetActiveWindow(), nullptr);
}

TEST_F(MDITest, TilingAndTheWindowMenu)
{
    auto* a = new Doc(&frame, "a");
    auto* b = new Doc(&frame, "b");
    a->Show();
    b->Show();
    MDIApplication::Horizontal();
    // Horizontal stacks the windows: a at the top, b below it, both with the same width.
    EXPECT_EQ(a->GetPosPixel().y, 0);
    EXPECT_GT(b->GetPosPixel().y, 0);
    EXPECT_EQ(a->GetSizePixel().width, b->GetSizePixel().width);
    MDIApplication::Vertical();
    EXPECT_EQ(a->GetPosPixel().x, 0);
    EXPECT_GT(b->GetPosPixel().x, 0);

    PopupMenu menu;
    menu.InsertItem(1, String("Cascade"));
    MDIApplication::SetMDIMenu(&menu);
    // The window entries are counted apart from the menu's own item, so the menu's item count
    // stays 1.
    EXPECT_EQ(MDIApplication::GetMenuWindowEntries(), 2u);
    EXPECT_EQ(menu.GetItemCount(), 1u); // the menu's own items are untouched
    delete b;
    // Deleting a window removes its entry from the menu.
    EXPECT_EQ(MDIApplication::GetMenuWindowEntries(), 1u);
}
