// ZimFuSelection: drawing the mark rectangle.
#include "imageedit/module/ZimFuSelection.h"

#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include <algorithm>

namespace zim {

using namespace qk;

ZimFuSelection::~ZimFuSelection() = default;

// The pointer is saved before being replaced so Deactivate can restore it; the crop command gets a
// cross, everything else an arrow.
void ZimFuSelection::Activate()
{
    if (m_window) {
        m_savedPointer = m_window->GetPointer();
        m_window->SetPointer(GetSlotId() == SID_ZIM_CROP ? POINTER_CROSS : POINTER_ARROW);
    }
    ZimFuDraw::Activate();
}

void ZimFuSelection::Deactivate()
{
    if (m_window)
        m_window->SetPointer(m_savedPointer);
    ZimFuDraw::Deactivate();
}

// A press clears the old mark, captures the mouse and starts a zero-size rectangle at the press
// point in picture coordinates; false is returned when there is no window or view.
bool ZimFuSelection::MouseButtonDown(const MouseEvent& event)
{
    if (!m_window || !m_view)
        return false;
    m_view->ClearMarkRect();
    m_window->CaptureMouse();
    m_capturing = true;
    m_moved = false;
    m_start = m_window->ScreenToImage(event.GetPosPixel());
    m_rect = Rectangle(m_start.x, m_start.y, m_start.x, m_start.y);
    m_done = false;
    const Size size = m_view->GetImageSize();
    // The drag timer starts only for a press inside the picture.
    if (Rectangle(Point(), size).IsInside(m_start))
        m_dragTimer.Start();
    return true;
}

bool ZimFuSelection::MouseMove(const MouseEvent& event)
{
    // Any movement stops the drag timer, so only a press held still lets it fire.
    m_dragTimer.Stop();
    if (m_capturing && !m_done && m_window && m_view) {
        const Point p = m_window->ScreenToImage(event.GetPosPixel());
        m_view->ClearMarkRect();
        ForceScroll(event.GetPosPixel());
        // The rectangle is ordered so dragging up or left works as well as down or right.
        const Rectangle drawn(std::min(m_start.x, p.x), std::min(m_start.y, p.y),
                              std::max(m_start.x, p.x), std::max(m_start.y, p.y));
        // It is clipped to the picture; a drag wholly outside yields an empty rectangle, replaced
        // by the canonical empty one.
        m_rect = drawn.GetIntersection(Rectangle(Point(), m_view->GetImageSize()));
        if (m_rect.IsEmpty())
            m_rect = Rectangle(0, 0, RECT_EMPTY, RECT_EMPTY);
        m_view->SetMarkRect(m_rect);
        m_view->ShowMarkRect(nullptr);
        m_moved = true;
        // The selection size in the status bar is refreshed, except while cropping.
        if (GetSlotId() != SID_ZIM_CROP && m_viewShell)
            m_viewShell->Invalidate(SID_ZIM_SELECTION_SIZE);
    }
    // Moves are claimed only while the button is captured.
    return m_capturing;
}

bool ZimFuSelection::MouseButtonUp(const MouseEvent&)
{
    m_dragTimer.Stop();
    if (m_view) {
        // Example: a 2 x 10 rectangle is below MIN_SIDE and is cleared, as is a click without
        // movement.
        const bool big =
            !m_rect.IsEmpty() && m_rect.GetWidth() >= MIN_SIDE && m_rect.GetHeight() >= MIN_SIDE;
        if (!big || !m_moved)
            m_view->ClearMarkRect();
    }
    if (m_viewShell)
        m_viewShell->Invalidate(0);
    if (m_window)
        m_window->ReleaseMouse();
    // Capture ends here whether or not the mark was kept.
    m_capturing = false;
    return true;
}

} // namespace zim
