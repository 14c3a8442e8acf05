// ZimPopupWindowTbx: building, sizing and copying the sub-toolbox popup.
#include "imageedit/module/ZimPopupWindowTbx.h"

#include "imageedit/module/ZimModule.h"
#include "imageedit/module/ZimResId.h"

#include "platform/ui/Application.h"
#include "platform/ui/ToolBox.h"

#include <QWidget>

namespace zim {

using namespace qk;

namespace {

// The popup's frame around the sub-toolbox, in pixels on each side.
constexpr long BORDER = 1;

} // namespace

// The parent is the application window; the resource ids and the alignment are kept so that Clone
// can rebuild the same popup.
ZimPopupWindowTbx::ZimPopupWindowTbx(uint16_t slot, WindowAlign parentAlign, uint16_t windowRes,
                                     uint16_t toolboxRes, ZfxBindings& bindings)
    : ZfxPopupWindow(slot, Application::GetAppWindow(), bindings), m_windowRes(windowRes),
      m_toolboxRes(toolboxRes), m_parentAlign(parentAlign)
{
    SetText(ZimResId(windowRes).GetString());
    // The manager builds the sub-toolbox inside this popup from the toolbox resource, using the
    // same bindings and the module.
    m_manager =
        std::make_unique<ZfxToolBoxManager>(this, bindings, ZimResId(toolboxRes), ZimModule::Get());
    // Under a top or bottom toolbox the sub-toolbox is laid out left-aligned, and the popup drops
    // the title set above.
    if (parentAlign == WindowAlign::TOP || parentAlign == WindowAlign::BOTTOM) {
        m_manager->SetAlignment(WindowAlign::LEFT);
        SetText(String());
    }
    // Measured only after the alignment has been set.
    const Size size = m_manager->CalcWindowSizePixel();
    m_manager->GetToolBox().SetPosSizePixel(Point(BORDER, BORDER), size);
    m_manager->GetToolBox().Show();
    // The popup is the toolbox plus BORDER on every side; for example a 100x40 toolbox placed at
    // (1,1) gives a 102x42 popup.
    SetSizePixel(Size(size.width + 2 * BORDER, size.height + 2 * BORDER));
    SetBackground(Color(0xEF, 0xEF, 0xEF));
}

ZimPopupWindowTbx::~ZimPopupWindowTbx() = default;

std::unique_ptr<ZfxPopupWindow> ZimPopupWindowTbx::Clone() const
{
    // Builds a new popup from the stored ids instead of copying the manager, so the copy gets a
    // toolbox of its own.
    return std::make_unique<ZimPopupWindowTbx>(GetId(), m_parentAlign, m_windowRes, m_toolboxRes,
                                               GetBindings());
}

void ZimPopupWindowTbx::Paint(const Rectangle&)
{
    SetLineColor(Color(0x80, 0x80, 0x80));
    SetFillColor();
    // Outlines the whole output area; placing the toolbox at (BORDER, BORDER) leaves that outer
    // pixel free for the frame.
    DrawRect(Rectangle(Point(), GetOutputSizePixel()));
}

void ZimPopupWindowTbx::PopupModeEnd()
{
    // Only forwards to the base class.
    ZfxPopupWindow::PopupModeEnd();
}

} // namespace zim
