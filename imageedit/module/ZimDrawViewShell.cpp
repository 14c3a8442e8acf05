// ZimDrawViewShell: creation, connection to the document shell, and the
// command handlers' defaults.
#include "imageedit/module/ZimDrawViewShell.h"

#include "imageedit/module/ZimDrawDocShell.h"

#include "platform/framework/ZfxRequest.h"
#include "platform/framework/visual/ZfxViewFrame.h"

namespace zim {

ZFX_IMPL_TYPE(ZimDrawViewShell, qk::ZfxViewShell);

namespace {

const qk::ZfxInterface* g_interface = nullptr;

} // namespace

ZimDrawViewShell::ZimDrawViewShell(qk::ZfxViewFrame* frame, ZimDrawDocShell* docShell)
    : ZfxViewShell(frame, 0), m_docShell(docShell)
{
    if (m_docShell) {
        SetPool(m_docShell->GetPool());
        m_docShell->Connect(this);
    }
}

ZimDrawViewShell::~ZimDrawViewShell()
{
    if (m_docShell)
        m_docShell->Disconnect(this);
}

std::unique_ptr<qk::ZfxViewShell> ZimDrawViewShell::CreateViewShell(qk::ZfxViewFrame* frame,
                                                                    qk::ZfxViewShell*)
{
    qk::ZfxObjectShell* doc = frame ? frame->GetObjectShell() : nullptr;
    auto* docShell = doc && doc->IsA(ZimDrawDocShell::StaticType())
                         ? static_cast<ZimDrawDocShell*>(doc)
                         : nullptr;
    return std::make_unique<ZimDrawViewShell>(frame, docShell);
}

void ZimDrawViewShell::SetStaticInterface(const qk::ZfxInterface* iface)
{
    g_interface = iface;
}

const qk::ZfxInterface* ZimDrawViewShell::GetInterface() const
{
    return g_interface ? g_interface : ZfxViewShell::GetInterface();
}

void ZimDrawViewShell::FuSupport(qk::ZfxRequest&) {}
void ZimDrawViewShell::FuTemporary(qk::ZfxRequest&) {}
void ZimDrawViewShell::FuPermanent(qk::ZfxRequest&) {}
void ZimDrawViewShell::FuPaintPixel(qk::ZfxRequest&) {}
void ZimDrawViewShell::ExecAttr(qk::ZfxRequest&) {}
void ZimDrawViewShell::ExecStatusBar(qk::ZfxRequest&) {}
void ZimDrawViewShell::ExecBmpMask(qk::ZfxRequest&) {}
void ZimDrawViewShell::ExecGallery(qk::ZfxRequest&) {}
void ZimDrawViewShell::GetMenuState(qk::ZfxItemSet&) {}
void ZimDrawViewShell::GetStatusBarState(qk::ZfxItemSet&) {}
void ZimDrawViewShell::GetPaintPixelState(qk::ZfxItemSet&) {}
void ZimDrawViewShell::GetAttrState(qk::ZfxItemSet&) {}
void ZimDrawViewShell::GetBmpMaskState(qk::ZfxItemSet&) {}
void ZimDrawViewShell::GetGalleryState(qk::ZfxItemSet&) {}
void ZimDrawViewShell::InvalidatePictureSize(qk::Size) {}

qk::Graphic ZimDrawViewShell::GetGraphic() const
{
    return m_docShell ? m_docShell->GetDocument()->GetGraphic() : qk::Graphic();
}

} // namespace zim
