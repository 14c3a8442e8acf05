// TabCheckBox: check buttons on, tab stops t1 = w + 8, then 10, 10, 5 and 9
// widths of "X" further (w: the check button, x: "X" in the box's font):
// the folder column is as wide as the file column, so that folder names
// are read whole.
#include "helpviewer/TabCheckBox.h"

namespace qk::viewer {

TabCheckBox::TabCheckBox(Window* parent) : QkTabListBox(parent)
{
    EnableCheckButton(true);
    const long x = GetTextWidthPixel("X");
    const long t1 = GetCheckButtonWidth() + 8;
    const long t2 = t1 + 10 * x, t3 = t2 + 10 * x, t4 = t3 + 5 * x, t5 = t4 + 9 * x;
    SetTabs({t1, t2, t3, t4, t5});
}

TabCheckBox::~TabCheckBox() = default;

void TabCheckBox::CheckEntryPos(uint32_t pos, bool check)
{
    if (pos < GetEntryCount() && IsChecked(pos) != check)
        SetCheckButtonState(pos, check);
}

uint32_t TabCheckBox::GetCheckedEntryCount() const
{
    uint32_t n = 0;
    for (uint32_t pos = 0; pos < GetEntryCount(); ++pos)
        n += IsChecked(pos) ? 1 : 0;
    return n;
}

} // namespace qk::viewer
