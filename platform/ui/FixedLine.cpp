// FixedLine: QFrame line.
#include "platform/ui/FixedLine.h"

#include <QFrame>

namespace qk {

FixedLine::FixedLine(Window* parent, WinBits style) : Control(parent, new QFrame, style)
{
    auto* f = static_cast<QFrame*>(GetQWidget());
    // Only WB_VERT gives a vertical line; any other style, the default WB_HORZ included, gives a
    // horizontal one.
    f->setFrameShape(style & WB_VERT ? QFrame::VLine : QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
}

} // namespace qk
