// ZfxViewShell: the defaults of a view.
#include "platform/framework/visual/ZfxViewShell.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/visual/ZfxViewFrame.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/Window.h"

namespace qk {

// This registers ZfxViewShell with ZfxShell as its base type, which StaticType and IsA in Current
// rely on.
ZFX_IMPL_TYPE(ZfxViewShell, ZfxShell);

const ZfxInterface& ZfxViewShell::GetStaticInterface()
{
    // The interface is a function-local static, built on first use and returned by reference to
    // every caller.
    static ZfxInterface iface(nullptr, "ZfxViewShell", ResId(0), ZFX_INTERFACE_VIEWSHELL, nullptr,
                              ZFX_FRAMEWORK_TYPELIB, nullptr, 0);
    return iface;
}

ZfxViewShell::ZfxViewShell(ZfxViewFrame* frame, uint16_t flags) : m_frame(frame), m_flags(flags)
{
    // The view shares its document's pool. Without a frame or document, no pool is set.
    if (ZfxObjectShell* doc = GetObjectShell())
        SetPool(doc->GetPool());
}

ZfxViewShell::~ZfxViewShell() = default;

ZfxViewShell* ZfxViewShell::Current()
{
    ZfxApplication* app = ZfxApplication::Get();
    ZfxShell* view = app ? app->GetActiveViewShell() : nullptr;
    // The active shell is returned only if it is a ZfxViewShell; any other shell type gives null.
    return view && view->IsA(StaticType()) ? static_cast<ZfxViewShell*>(view) : nullptr;
}

const ZfxInterface* ZfxViewShell::GetInterface() const
{
    return &GetStaticInterface();
}

ZfxObjectShell* ZfxViewShell::GetObjectShell() const
{
    // A view made without a frame has no document.
    return m_frame ? m_frame->GetObjectShell() : nullptr;
}

void ZfxViewShell::Activate(bool) {}

void ZfxViewShell::Deactivate(bool) {}

void ZfxViewShell::OuterResizePixel(Point pos, Size size)
{
    // The default reserves no room for scroll bars or borders, so outer and inner get the same
    // area.
    InnerResizePixel(pos, size);
}

void ZfxViewShell::InnerResizePixel(Point pos, Size size)
{
    // Until SetWindow is called, resizing does nothing.
    if (m_window)
        m_window->SetPosSizePixel(pos, size);
}

Size ZfxViewShell::GetOptimalSizePixel() const
{
    // The default optimal size is a fixed 400 by 300 pixels, independent of the contents.
    return {400, 300};
}

void ZfxViewShell::SetZoomFactor(const Fraction&, const Fraction&) {}

std::unique_ptr<PrintDialog> ZfxViewShell::CreatePrintDialog(Window*)
{
    return nullptr;
}

uint16_t ZfxViewShell::Print(ZfxProgress&, PrintDialog*)
{
    // The default prints nothing and returns 0.
    return 0;
}

Printer* ZfxViewShell::GetPrinter(bool)
{
    return nullptr;
}

void ZfxViewShell::SetPrinter(Printer*) {}

bool ZfxViewShell::KeyInput(const KeyEvent&)
{
    return false;
}

} // namespace qk
