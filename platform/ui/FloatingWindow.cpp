// FloatingWindow: a Qt tool window owned by the parent's widget, so it stays
// above it and goes with it.
#include "platform/ui/FloatingWindow.h"

#include <QWidget>

namespace qk {

FloatingWindow::FloatingWindow(Window* parent, WinBits style) : Window(parent, style)
{
    if (QWidget* w = GetQWidget()) {
        Qt::WindowFlags flags = Qt::Tool;
        if (!(style & WB_MOVEABLE))
            flags |= Qt::FramelessWindowHint;
        w->setWindowFlags(flags);
        w->hide();
    }
}

} // namespace qk
