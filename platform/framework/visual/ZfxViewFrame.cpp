// ZfxViewFrame: the view's window and shell.
#include "platform/framework/visual/ZfxViewFrame.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxHint.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/framework/visual/ZfxViewShell.h"
#include "platform/ui/Window.h"

namespace qk {

// The view's window is a child of the frame's document area, so Resize can give it that area's
// size.
ZfxViewFrame::ZfxViewFrame(ZfxFrameWindow& frame, ZfxObjectShell& doc, uint16_t viewIndex)
    : m_frame(frame), m_doc(&doc), m_window(std::make_unique<Window>(&frame.GetDocumentArea()))
{
    // Listening is needed for Notify to receive the document's dying hint.
    StartListening(doc);
    const ZfxObjectFactory* factory = doc.GetFactory();
    // With no factory, or an index at or past its view count, the frame has no view. GetViewShell
    // then returns null, and Resize sizes only the window.
    if (factory && viewIndex < factory->GetViewFactoryCount())
        m_view = factory->GetViewFactory(viewIndex).pCreate(this, nullptr);
    m_window->Show();
}

ZfxViewFrame::~ZfxViewFrame()
{
    // If this view is the application's active one, activation moves to the document with no view
    // before the view is destroyed. This keeps the application from pointing at a deleted shell.
    if (m_view) {
        if (ZfxApplication* app = ZfxApplication::Get())
            if (app->GetActiveViewShell() == m_view.get())
                app->Activate(m_doc, nullptr);
        // The view is destroyed before the window it lives in.
        m_view.reset();
    }
    m_window.reset();
}

ZfxViewFrame* ZfxViewFrame::Current()
{
    ZfxFrameWindow* frame = ZfxFrameWindow::Get();
    // Without a frame window there is no current view frame.
    return frame ? frame->GetActiveFrame() : nullptr;
}

ZfxDispatcher* ZfxViewFrame::GetDispatcher() const
{
    // Unlike Current, these calls dereference ZfxApplication::Get without a check, so they need a
    // live application.
    return ZfxApplication::Get()->GetDispatcher();
}

ZfxBindings& ZfxViewFrame::GetBindings() const
{
    return ZfxApplication::Get()->GetBindings();
}

void ZfxViewFrame::ToggleChildWindow(uint16_t id)
{
    // The child window calls only forward to the frame window; the view frame keeps no
    // child-window state.
    m_frame.ToggleChildWindow(id);
}

void ZfxViewFrame::SetChildWindow(uint16_t id, bool show)
{
    m_frame.SetChildWindow(id, show);
}

bool ZfxViewFrame::HasChildWindow(uint16_t id) const
{
    return m_frame.HasChildWindow(id);
}

ZfxChildWindow* ZfxViewFrame::GetChildWindow(uint16_t id) const
{
    return m_frame.GetChildWindow(id);
}

void ZfxViewFrame::Resize()
{
    // The window and the view both get the document area's full size at the origin. The view gets
    // it through its outer resize.
    const Size area = m_frame.GetDocumentArea().GetSizePixel();
    m_window->SetPosSizePixel(Point(), area);
    if (m_view)
        m_view->OuterResizePixel(Point(), area);
}

void ZfxViewFrame::Notify(ZfxBroadcaster&, const ZfxHint& hint)
{
    const auto* simple = dynamic_cast<const ZfxSimpleHint*>(&hint);
    // Only a simple hint with ZFX_HINT_DYING acts; other hints are ignored.
    if (simple && simple->GetId() == ZFX_HINT_DYING) {
        // Only for documents destroyed without closing them first.
        EndListeningAll();
        // Clearing m_doc makes GetObjectShell return null. It also keeps the destructor from
        // activating a document that no longer exists, because m_view is already empty.
        m_view.reset();
        m_doc = nullptr;
    }
}

} // namespace qk
