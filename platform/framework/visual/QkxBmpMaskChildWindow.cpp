// QkxBmpMaskChildWindow: registration and the window it owns.
#include "platform/framework/visual/QkxBmpMaskChildWindow.h"

#include "platform/framework/ZfxModule.h"
#include "platform/framework/visual/QkxBmpMaskWindow.h"

namespace qk {

QkxBmpMaskChildWindow::QkxBmpMaskChildWindow(Window* parent, uint16_t id, ZfxBindings&)
    : ZfxChildWindow(parent, id)
{
    // The mask window is created on the same parent and handed to SetWindow, which takes ownership
    // of it. The bindings are not used.
    SetWindow(std::make_unique<QkxBmpMaskWindow>(parent));
}

QkxBmpMaskChildWindow::~QkxBmpMaskChildWindow() = default;

std::unique_ptr<ZfxChildWindow> QkxBmpMaskChildWindow::CreateImpl(Window* parent, uint16_t id,
                                                                  ZfxBindings& bindings)
{
    return std::make_unique<QkxBmpMaskChildWindow>(parent, id, bindings);
}

void QkxBmpMaskChildWindow::RegisterChildWindow(bool context, ZfxModule& module)
{
    // Registers the factory under CHILDWINDOW_ID, so the frame can create this child window on
    // demand.
    module.RegisterChildWindow(context, {&CreateImpl, CHILDWINDOW_ID});
}

QkxBmpMaskWindow& QkxBmpMaskChildWindow::GetMaskWindow() const
{
    // The cast holds because the constructor always installs a QkxBmpMaskWindow.
    return *static_cast<QkxBmpMaskWindow*>(GetWindow());
}

Size QkxBmpMaskChildWindow::GetOptimalSizePixel() const
{
    // The fixed size from the mask window's pixel layout.
    return QkxBmpMaskWindow::GetOptimalSize();
}

} // namespace qk
