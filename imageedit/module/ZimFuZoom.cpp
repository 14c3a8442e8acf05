// ZimFuZoom: zooming to a point or a rectangle.
#include "imageedit/module/ZimFuZoom.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimView.h"
#include "imageedit/module/ZimWindow.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/ui/KeyCodes.h"

#include <algorithm>

namespace zim {

using namespace qk;

ZimFuZoom::~ZimFuZoom() = default;

// The pointer is saved before the magnifier is set; Deactivate comes from ZimFuSelection and
// restores it.
void ZimFuZoom::Activate()
{
    if (m_window) {
        m_savedPointer = m_window->GetPointer();
        m_window->SetPointer(POINTER_MAGNIFY);
    }
    ZimFuDraw::Activate();
}

bool ZimFuZoom::MouseButtonUp(const MouseEvent& event)
{
    m_dragTimer.Stop();
    // With the tool already done, or a missing window, shell or view, the release is swallowed
    // without zooming.
    if (m_done || !m_window || !m_viewShell || !m_view)
        return true;
    const Point end = m_window->ScreenToImage(event.GetPosPixel());
    // An empty rectangle counts as 0 x 0, which is a click.
    const long w = m_rect.IsEmpty() ? 0 : m_rect.GetWidth();
    const long h = m_rect.IsEmpty() ? 0 : m_rect.GetHeight();
    // Only both sides below CLICK_SIDE count as a click; a 3 x 10 drag zooms to the rectangle.
    if (w < CLICK_SIDE && h < CLICK_SIDE) {
        // Example: at 500 % a click asks for 1000 %; the doubling is capped at
        // ZimWindow::ZOOM_MAX.
        const long zoom = std::min(2 * m_window->GetZoom(), ZimWindow::ZOOM_MAX);
        // The centre is the midpoint of press and release: from (10, 20) to (14, 22) gives (12,
        // 21).
        m_viewShell->SetZoomPoint(
            Point(m_start.x + (end.x - m_start.x) / 2, m_start.y + (end.y - m_start.y) / 2), zoom);
    } else {
        m_viewShell->SetZoomRect(m_rect);
    }
    m_view->ClearMarkRect();
    m_viewShell->Invalidate(SID_ZIM_ZOOM_IN);
    m_viewShell->Invalidate(SID_ZIM_ZOOM_OUT);
    ZfxApplication* app = ZfxApplication::Get();
    if (app)
        app->GetBindings().Invalidate(SID_ZIM_ZOOM);
    // Capture ends before Cancel, since nothing of this tool may be touched after it.
    m_capturing = false;
    m_window->ReleaseMouse();
    if (ZimDrawDocShell* docShell = m_viewShell->GetDocShell())
        docShell->InvalidateAllViews(true);
    ZimDrawViewShell* viewShell = m_viewShell;
    // Cancel deletes this tool: nothing of it is touched afterwards.
    viewShell->Cancel();
    // Only locals are used after Cancel; the selection tool is requested asynchronously.
    if (app)
        app->GetDispatcher()->Execute(SID_ZIM_PAINT_SELECT, ZFX_CALLMODE_ASYNCHRON);
    return true;
}

// Plus multiplies the zoom by 3/2 and minus by 2/3 in integer steps, with no clamp here: 100
// becomes 150 or 66.
bool ZimFuZoom::KeyInput(const KeyEvent& event)
{
    if (m_window && m_viewShell) {
        const uint16_t code = event.GetKeyCode().GetCode();
        const long c = m_window->GetZoom();
        if (code == KEY_ADD) {
            m_viewShell->SetZoom(c * 3 / 2);
            return true;
        }
        if (code == KEY_SUBTRACT) {
            m_viewShell->SetZoom(c * 2 / 3);
            return true;
        }
    }
    // Other keys, or any key when there is no window or shell, go to ZimFuSelection.
    return ZimFuSelection::KeyInput(event);
}

} // namespace zim
