// ScrollBar: QScrollBar wrapper; values beyond int are clamped.
#include "platform/ui/ScrollBar.h"

#include <QScrollBar>

#include <algorithm>

namespace qk {

namespace {
// Values beyond the int range of the Qt scroll bar are brought to its nearest end: 3000000000
// becomes 2147483647.
int ToInt(long v)
{
    return int(std::clamp(v, long(INT32_MIN), long(INT32_MAX)));
}
} // namespace

ScrollBar::ScrollBar(Window* parent, WinBits style)
    : Control(parent, new QScrollBar(style & WB_HORZ ? Qt::Horizontal : Qt::Vertical), style)
{
    // SetThumbPos raises m_settingPos, so the handler runs only for other changes of the value,
    // such as the user moving the thumb.
    QObject::connect(Native(), &QScrollBar::valueChanged, [this] {
        if (!m_settingPos)
            CallHdl(m_scrollHdl, this);
    });
}

QScrollBar* ScrollBar::Native() const
{
    return static_cast<QScrollBar*>(GetQWidget());
}

void ScrollBar::SetRange(long min, long max)
{
    // A reversed range is put in order: SetRange(10, 2) gives 2..10.
    if (Native())
        Native()->setRange(ToInt(std::min(min, max)), ToInt(std::max(min, max)));
}

void ScrollBar::SetThumbPos(long pos)
{
    if (!Native())
        return;
    m_settingPos = true;
    Native()->setValue(ToInt(pos));
    m_settingPos = false;
}

long ScrollBar::GetThumbPos() const
{
    return Native() ? Native()->value() : 0;
}
// SetVisibleSize and SetPageSize both set Qt's page step, so the later call wins. Negative sizes
// become 0.
void ScrollBar::SetVisibleSize(long size)
{
    if (Native())
        Native()->setPageStep(ToInt(std::max(size, 0L)));
}
void ScrollBar::SetLineSize(long size)
{
    if (Native())
        Native()->setSingleStep(ToInt(std::max(size, 0L)));
}
void ScrollBar::SetPageSize(long size)
{
    if (Native())
        Native()->setPageStep(ToInt(std::max(size, 0L)));
}
long ScrollBar::GetLineSize() const
{
    return Native() ? Native()->singleStep() : 0;
}
long ScrollBar::GetPageSize() const
{
    return Native() ? Native()->pageStep() : 0;
}

} // namespace qk
