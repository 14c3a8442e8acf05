// ZfxChildWindow: an owned window and its visibility.
#include "platform/framework/visual/ZfxChildWindow.h"

#include "platform/ui/Window.h"

namespace qk {

ZfxChildWindow::ZfxChildWindow(Window* parent, uint16_t id) : m_parent(parent), m_id(id) {}

ZfxChildWindow::~ZfxChildWindow() = default;

void ZfxChildWindow::SetWindow(std::unique_ptr<Window> window)
{
    // Any previous window is destroyed here. The new window is not shown, whatever m_shown says.
    m_window = std::move(window);
}

Size ZfxChildWindow::GetOptimalSizePixel() const
{
    // 160 by 160 pixels until a window is set.
    return m_window ? m_window->GetSizePixel() : Size(160, 160);
}

void ZfxChildWindow::Show()
{
    // The flag changes even without a window; the frame's Layout and HasChildWindow read only this
    // flag.
    m_shown = true;
    if (m_window)
        m_window->Show();
}

void ZfxChildWindow::Hide()
{
    m_shown = false;
    if (m_window)
        m_window->Hide();
}

} // namespace qk
