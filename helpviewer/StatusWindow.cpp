// StatusWindow: navy text and frame on white, centred in its parent.
#include "helpviewer/StatusWindow.h"

#include "platform/ui/Application.h"

namespace qk::viewer {

StatusWindow::StatusWindow(Window* parent) : Window(parent, 0)
{
    Font font = Application::GetStandardFont(2);
    font.SetSize(Size(0, FONT_HEIGHT));
    font.SetTransparent(true);
    font.SetColor(Color(0x00, 0x00, 0x80));
    SetFont(font);
    SetFillColor(Color(0xFF, 0xFF, 0xFF));
    SetBackground(Color(0xC0, 0xC0, 0xC0));
    SetLineColor(Color(0x00, 0x00, 0x80));
}

StatusWindow::~StatusWindow() = default;

void StatusWindow::Show()
{
    // The window takes the text's size plus both margins on each side; text 100 by 16 pixels gives
    // 200 by 46. Without a parent, the area equals that size and the window lands at 0,0.
    const Size own(GetTextWidth(aText) + 2 * MARGIN_X, GetTextHeight() + 2 * MARGIN_Y);
    Window* parent = GetParent();
    const Size area = parent ? parent->GetOutputSizePixel() : own;
    SetPosSizePixel(Point((area.width - own.width) / 2, (area.height - own.height) / 2), own);
    Window::Show();
    Invalidate();
}

void StatusWindow::Paint(const Rectangle&)
{
    const Size size = GetOutputSizePixel();
    // The frame is drawn one pixel inside the edge, and the text starts at the margin offsets that
    // Show reserved.
    DrawRect(Rectangle(1, 1, size.width - 1, size.height - 1));
    DrawText(Point(MARGIN_X, MARGIN_Y), aText);
}

} // namespace qk::viewer
