// ZimFuPoor: the base behaviour of function objects: key handling,
// automatic scrolling and the drag of the picture.
#include "imageedit/module/ZimFuPoor.h"

#include "imageedit/module/ZimDragServer.h"
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxStatusBarManager.h"
#include "platform/framework/visual/QkMimeDataObject.h"
#include "platform/ui/DragServer.h"
#include "platform/ui/KeyCodes.h"

#include <QCursor>
#include <QWidget>

namespace zim {

using namespace qk;

namespace {

constexpr int8_t DRAG_ALLOWED_ACTIONS = 2;

} // namespace

ZimFuPoor::ZimFuPoor(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                     ZimDrawDocument* doc, const ZfxRequest& request)
    : m_request(request), m_view(view), m_viewShell(viewShell), m_window(window), m_doc(doc)
{
    // Both timers are only set up here; ForceScroll starts the scroll timer.
    m_scrollTimer.SetTimeout(SCROLL_TIMEOUT);
    m_scrollTimer.SetTimeoutHdl(Link::Make<&ZimFuPoor::ScrollHdl>(this));
    m_dragTimer.SetTimeout(DRAG_TIMEOUT);
    m_dragTimer.SetTimeoutHdl(Link::Make<&ZimFuPoor::DragHdl>(this));
}

ZimFuPoor::~ZimFuPoor()
{
    m_scrollTimer.Stop();
    m_dragTimer.Stop();
}

void ZimFuPoor::Paint(const Rectangle&, ZimWindow*) {}
void ZimFuPoor::DoCut() {}

void ZimFuPoor::DoCopy()
{
    if (m_view)
        m_view->DoCopy(m_window);
}

void ZimFuPoor::DoPaste()
{
    if (m_view)
        m_view->DoPaste(m_window);
}

// Only Escape is handled, by leaving in-place activation and returning true; any other key, or a
// missing view shell or doc shell, returns false.
bool ZimFuPoor::KeyInput(const KeyEvent& event)
{
    if (event.GetKeyCode().GetCode() != KEY_ESCAPE || !m_viewShell)
        return false;
    ZimDrawDocShell* docShell = m_viewShell->GetDocShell();
    if (!docShell)
        return false;
    docShell->InPlaceActivate(false);
    return true;
}

bool ZimFuPoor::MouseMove(const MouseEvent&)
{
    return false;
}

bool ZimFuPoor::MouseButtonUp(const MouseEvent&)
{
    return false;
}

bool ZimFuPoor::MouseButtonDown(const MouseEvent&)
{
    return false;
}

void ZimFuPoor::Activate()
{
    if (m_companion)
        m_companion->Show();
}

// Stops pending scroll and drag ticks so no handler runs on an inactive object.
void ZimFuPoor::Deactivate()
{
    m_scrollTimer.Stop();
    m_dragTimer.Stop();
    if (m_companion)
        m_companion->Hide();
}

PointerStyle ZimFuPoor::GetPointer() const
{
    // Falls back to the arrow when there is no window.
    return m_window ? m_window->GetPointer() : POINTER_ARROW;
}

void ZimFuPoor::ScrollStart() {}
void ZimFuPoor::ScrollEnd() {}

void ZimFuPoor::SetCompanionWindow(std::unique_ptr<Window> window)
{
    m_companion = std::move(window);
}

void ZimFuPoor::ForceScroll(Point pixel)
{
    // Does nothing once m_done is set, as DragHdl sets it, or without a window or view shell.
    if (m_done || !m_window || !m_viewShell)
        return;
    // The timer is restarted only after a scroll, so ticks stop once the pointer is back inside.
    m_scrollTimer.Stop();
    const Size size = m_window->GetOutputSizePixel();
    // Each axis gives -1 or 1 outside the pane and 0 inside, with the edge value itself inside: in
    // a 200 by 100 pane, pixel (-5, 30) gives dx -1, dy 0 and one line of scrolling.
    const long dx = pixel.x < 0 ? -1 : (pixel.x > size.width ? 1 : 0);
    const long dy = pixel.y < 0 ? -1 : (pixel.y > size.height ? 1 : 0);
    if (!dx && !dy)
        return;
    ScrollStart();
    m_viewShell->ScrollLines(dx, dy);
    ScrollEnd();
    m_scrollTimer.Start();
}

long ZimFuPoor::ScrollHdl(Timer*)
{
    if (m_done || !m_window)
        return 0;
    Point pos;
    if (QWidget* w = m_window->GetQWidget()) {
        // The cursor is read from the system and mapped into the pane, because no real mouse event
        // arrives while it rests; without a widget the position stays (0,0).
        const QPoint p = w->mapFromGlobal(QCursor::pos());
        pos = Point(p.x(), p.y());
    }
    // Replayed as a move, so the object's MouseMove runs as if the pointer had moved.
    MouseMove(MouseEvent(pos, 1, 0, 0));
    return 0;
}

long ZimFuPoor::DragHdl(Timer*)
{
    // The drag timer fires once; m_done is set before the drag so the scroll handlers stop.
    m_dragTimer.Stop();
    m_done = true;
    if (!m_viewShell || !m_window)
        return 0;
    // The picture in every form the view's data server offers, in its order
    // (graphic, bitmap, metafile); nothing to drag without a picture.
    ZimDragServer server(m_viewShell);
    // Without an offered picture there is no drag, but m_done stays set.
    if (!QkMimeDataObject::OfferForDrag(server))
        return 0;
    // The own-drag flag is set only for the duration of ExecuteDrag.
    m_viewShell->SetOwnDrag(true);
    DragServer::ExecuteDrag(*m_window, POINTER_MOVEDATA, DRAG_ALLOWED_ACTIONS);
    m_viewShell->SetOwnDrag(false);
    return 0;
}

void ZimFuPoor::WriteStatus(const String& text)
{
    // The text is skipped when there is no application or status bar.
    if (ZfxApplication* app = ZfxApplication::Get())
        if (ZfxStatusBarManager* bar = app->GetStatusBarManager())
            bar->ShowHelpText(text);
}

} // namespace zim
