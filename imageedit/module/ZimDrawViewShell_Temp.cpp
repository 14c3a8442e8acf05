// ZimDrawViewShell_Temp: the completion of a direct relief or poster.
//
// The handler copies nothing out of the view: it checks first that the
// view shell still lives and that its document still holds the picture the
// engine processed (same image, same generation), then ends the command.
#include "imageedit/module/ZimDrawViewShell_Temp.h"

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimDrawDocument.h"
#include "imageedit/module/ZimDrawViewShell.h"

#include "platform/ui/Application.h"

namespace zim {

ZimDrawViewShell_Temp::ZimDrawViewShell_Temp(const qk::ZfxRequest& request, qk::Size oldSize,
                                             ZimDrawViewShell* viewShell, ZimDrawDocument* doc,
                                             ZimDepthType depth, uint16_t undoTextId)
    : m_request(request), m_oldSize(oldSize), m_image(doc->GetImage()), m_viewShell(viewShell),
      m_depth(depth), m_undoTextId(undoTextId), m_viewAlive(viewShell->GetAliveToken()), m_doc(doc),
      m_generation(doc->GetImageGeneration())
{
}

qk::Link ZimDrawViewShell_Temp::MakeLink()
{
    return qk::Link(this, &ZimDrawViewShell_Temp::LinkStubEndHdl);
}

long ZimDrawViewShell_Temp::LinkStubEndHdl(void* instance, void* data)
{
    return static_cast<ZimDrawViewShell_Temp*>(instance)->EndHdl(data);
}

long ZimDrawViewShell_Temp::EndHdl(void*)
{
    std::unique_ptr<ZimDrawViewShell_Temp> self(this);
    qk::Application::LeaveWait();
    if (m_viewAlive.expired())
        return 0;
    ZimDrawDocShell* docShell = m_viewShell->GetDocShell();
    const bool same = docShell && docShell->GetDocument() == m_doc &&
                      m_doc->GetImage() == m_image && m_doc->GetImageGeneration() == m_generation;
    if (!same) {
        // The picture the engine worked on is gone: nothing to record.
        m_viewShell->FuTemporaryPost(0, nullptr, m_depth, m_undoTextId, m_oldSize, m_request);
        return 0;
    }
    if (m_result)
        m_image->SetDepth(m_depth);
    m_viewShell->Cancel();
    m_viewShell->FuTemporaryPost(m_result, nullptr, m_depth, m_undoTextId, m_oldSize, m_request);
    return 0;
}

} // namespace zim
