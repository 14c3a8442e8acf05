// ZimFuAsync: the completion of relief and poster.
#include "imageedit/module/ZimFuAsync.h"

#include "imageedit/module/ZimAppEventQueue.h"
#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"
#include "imageedit/module/ZimView.h"

namespace zim {

using namespace qk;

ZimFuAsync::ZimFuAsync(ZimDrawViewShell* viewShell, ZimWindow* window, ZimView* view,
                       ZimDrawDocument* doc, const ZfxRequest& request)
    : ZimFuEffect(viewShell, window, view, doc, request)
{
}

ZimFuAsync::~ZimFuAsync() = default;

// Records what EndHdl compares later: the size, the image pointer and its generation. The wait
// count raised here is lowered once, in EndHdl.
Link ZimFuAsync::BeginOperation(QkImage& image)
{
    BeginWait();
    m_oldSize = m_doc->GetPixSize();
    m_image = &image;
    m_generation = m_doc->GetImageGeneration();
    // Without a view shell m_viewAlive stays empty and reads as expired, so EndHdl then only
    // lowers the wait count.
    if (m_viewShell)
        m_viewAlive = m_viewShell->GetAliveToken();
    // The application event queue is installed so that the engine's posted completion event gets
    // delivered.
    ZimAppEventQueue::Install();
    return Link(this, &ZimFuAsync::LinkStubEndHdl);
}

long ZimFuAsync::LinkStubEndHdl(void* instance, void* data)
{
    return static_cast<ZimFuAsync*>(instance)->EndHdl(data);
}

long ZimFuAsync::EndHdl(void*)
{
    // Nobody else owns this object now; it goes when the handler returns.
    std::unique_ptr<ZimFuAsync> self(this);
    // EndWait comes first so the wait count drops on every path, including the return for a closed
    // view.
    EndWait();
    if (m_viewAlive.expired())
        return 0;
    ZimDrawViewShell* viewShell = m_viewShell;
    ZimDrawDocShell* docShell = viewShell->GetDocShell();
    const bool same = docShell && docShell->GetDocument() == m_doc &&
                      m_doc->GetImage() == m_image && m_doc->GetImageGeneration() == m_generation;
    // The mark is read at completion time, from the view's current mark rectangle, not from the
    // one it had at the start.
    const bool marked = viewShell->GetView() && !viewShell->GetView()->GetMarkRect().IsEmpty();
    ZfxRequest request = m_request;
    const Size oldSize = m_oldSize;
    ZimDepthType depth = CompletionDepth(marked);
    // Success needs both the unchanged picture and a true engine result; in every other case
    // FuTemporaryPost receives 0.
    const bool ok = same && m_result;
    if (ok) {
        NotifyChanged(false);
        // Only on success is the chosen depth class passed through ConsistentDepth for the actual
        // image before it is set.
        depth = ZimDrawViewShell::ConsistentDepth(*m_image, depth);
        m_image->SetDepth(depth);
    }
    // Called on both paths; on failure the depth is CompletionDepth's value without adjustment.
    viewShell->FuTemporaryPost(ok ? 1 : 0, nullptr, depth, UndoTextId(), oldSize, request);
    return 0;
}

} // namespace zim
