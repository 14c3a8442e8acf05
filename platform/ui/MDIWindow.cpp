// MDIWindow: the window's widget lives in a QMdiSubWindow frame.
//
// Ownership rules (the list's side is checked in MDIApplication::Add and
// Remove; the close path by the MDI tests):
//  1. The sub-window frame is owned by the Window (Window::SetFrame) and
//     goes with it; the MDI list never holds a destroyed window.
//  2. The close box never closes the frame inside its own close event: the
//     request reaches Close() from the event loop, so Close() may destroy
//     the window.
#include "platform/ui/MDIWindow.h"

#include "platform/ui/MDIApplication.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace qk {

class MDIFrame : public QMdiSubWindow {
public:
    explicit MDIFrame(MDIWindow& owner) : m_owner(owner) {}

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        QPointer<MDIFrame> self(this);
        QTimer::singleShot(0, [self] {
            if (self)
                self->m_owner.Close();
        });
    }

private:
    MDIWindow& m_owner;
};

MDIWindow::MDIWindow(WorkWindow* frame, WinBits style) : Window(nullptr, style)
{
    (void)frame; // the area is the application's (MDIApplication::SetFrame)
    m_sub = new MDIFrame(*this);
    m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
    QWidget* inner = GetQWidget();
    SetFrame(m_sub);
    m_sub->setWidget(inner);
    MDIApplication::Add(this);
}

MDIWindow::~MDIWindow()
{
    MDIApplication::Remove(this);
}

void MDIWindow::ToTop()
{
    if (m_sub && m_sub->mdiArea())
        m_sub->mdiArea()->setActiveSubWindow(m_sub);
    Window::ToTop();
}

bool MDIWindow::Close()
{
    Hide();
    return true;
}

void MDIWindow::SetMinOutputSizePixel(Size size)
{
    if (QWidget* w = GetQWidget())
        w->setMinimumSize(int(size.width), int(size.height));
}

} // namespace qk
