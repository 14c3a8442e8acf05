// WorkWindow: a frame widget that stacks the menu bar over the Window's own
// widget.
//
// Invariants:
//  1. The frame's size is the window's size; the inner widget (the output
//     area) always fills the frame below the menu bar.
//  2. The menu bar widget belongs to its MenuBar: the frame borrows it and
//     gives it back (unparented, hidden) when the bar is replaced or the
//     window goes.
#include "platform/ui/WorkWindow.h"

#include "platform/tools/Assert.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"

#include <QCloseEvent>
#include <QMenuBar>

#include <algorithm>

namespace qk {

// The outer frame: lays out on resize and asks the window before closing.
class WorkFrame : public QWidget {
public:
    WorkFrame(WorkWindow& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

protected:
    void resizeEvent(QResizeEvent*) override { m_owner.LayoutFrame(); }
    void closeEvent(QCloseEvent* e) override
    {
        if (m_owner.Close())
            e->accept();
        else
            e->ignore();
    }

private:
    WorkWindow& m_owner;
};

WorkWindow::WorkWindow(Window* parent, WinBits style) : Window(parent, style)
{
    auto* frame = new WorkFrame(*this, parent ? parent->GetQWidget() : nullptr);
    SetFrame(frame);
    LayoutFrame();
}

WorkWindow::~WorkWindow()
{
    if (Application::GetAppWindow() == this)
        Application::SetAppWindow(nullptr);
    SetMenuBar(nullptr);
}

void WorkWindow::SetMenuBar(MenuBar* bar)
{
    if (m_menuBar == bar)
        return;
    QMenuBar* old = m_menuBar ? m_menuBar->GetQMenuBar() : nullptr;
    if (old) {
        old->hide();
        old->setParent(nullptr);
    }
    m_menuBar = bar;
    QMenuBar* q = bar ? bar->GetQMenuBar() : nullptr;
    if (q) {
        q->setParent(GetFrame());
        q->show();
    }
    QK_ASSERT((!old || (!old->parentWidget() && old->isHidden())) &&
                  (!q || q->parentWidget() == GetFrame()),
              "WorkWindow::SetMenuBar",
              "the frame borrows only the current bar's widget and gives it back (2)");
    LayoutFrame();
}

long WorkWindow::GetMenuBarHeightPixel() const
{
    QMenuBar* q = m_menuBar ? m_menuBar->GetQMenuBar() : nullptr;
    return q ? q->sizeHint().height() : 0;
}

void WorkWindow::LayoutFrame()
{
    QWidget* frame = GetFrame();
    QWidget* inner = GetQWidget();
    if (!frame || !inner)
        return;
    const int w = frame->width(), h = frame->height();
    const int bar = int(std::min<long>(GetMenuBarHeightPixel(), h));
    if (QMenuBar* q = m_menuBar ? m_menuBar->GetQMenuBar() : nullptr)
        q->setGeometry(0, 0, w, bar);
    inner->setGeometry(0, bar, w, h - bar);
    QK_ASSERT(inner->geometry() == QRect(0, bar, w, h - bar), "WorkWindow::LayoutFrame",
              "the output area fills the frame below the menu bar (1)");
    SyncBackingStore();
}

} // namespace qk
