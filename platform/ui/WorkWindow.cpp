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

#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"

#include <QCloseEvent>
#include <QMenuBar>

#include <algorithm>

namespace qk {

// The outer frame: lays out on resize and asks the window before closing.
class WorkFrame : public QWidget {
public:
    WorkFrame(WorkWindow& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void resizeEvent(QResizeEvent*) override { owner_.LayoutFrame(); }
    void closeEvent(QCloseEvent* e) override
    {
        if (owner_.Close())
            e->accept();
        else
            e->ignore();
    }

private:
    WorkWindow& owner_;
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
    if (menuBar_ == bar)
        return;
    if (menuBar_)
        if (QMenuBar* old = menuBar_->GetQMenuBar()) {
            old->hide();
            old->setParent(nullptr);
        }
    menuBar_ = bar;
    if (QMenuBar* q = bar ? bar->GetQMenuBar() : nullptr) {
        q->setParent(GetFrame());
        q->show();
    }
    LayoutFrame();
}

long WorkWindow::GetMenuBarHeightPixel() const
{
    QMenuBar* q = menuBar_ ? menuBar_->GetQMenuBar() : nullptr;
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
    if (QMenuBar* q = menuBar_ ? menuBar_->GetQMenuBar() : nullptr)
        q->setGeometry(0, 0, w, bar);
    inner->setGeometry(0, bar, w, h - bar);
    SyncBackingStore();
}

} // namespace qk
