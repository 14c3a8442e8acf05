// ProgressBar: QProgressBar wrapper with a fixed 0..100 range.
#include "platform/ui/ProgressBar.h"

#include <QProgressBar>

#include <algorithm>

namespace qk {

ProgressBar::ProgressBar(Window* parent, WinBits style) : Control(parent, new QProgressBar, style)
{
    // The range is fixed once here, so the clamp in SetValue matches the bar's maximum.
    Native()->setRange(0, 100);
    Native()->setValue(0);
}

QProgressBar* ProgressBar::Native() const
{
    return static_cast<QProgressBar*>(GetQWidget());
}

void ProgressBar::SetValue(uint16_t percent)
{
    // A uint16_t cannot be negative, so only the upper end needs clamping: 250 shows as 100.
    if (QProgressBar* p = Native())
        p->setValue(std::min<int>(percent, 100));
}

uint16_t ProgressBar::GetValue() const
{
    // Without a native widget the value reads as 0.
    return Native() ? uint16_t(Native()->value()) : 0;
}

} // namespace qk
