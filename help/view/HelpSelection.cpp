// HelpSelection: the hit test. The band of a line runs from its top to its
// bottom; the selected area is the first line's band right of the first
// point, every band between, and the last line's band left of the last.
#include "help/view/HelpSelection.h"

namespace qk {

bool HelpSelection::IsPointIn(Point pt) const
{
    const HelpSelectionPoint& first = aEnd.nLine < aStart.nLine ? aEnd : aStart;
    const HelpSelectionPoint& last = aEnd.nLine < aStart.nLine ? aStart : aEnd;
    if (pt.y > last.aPos.y || pt.y < first.aPos.y - first.nLineHeight)
        return false;
    if (pt.y < first.aPos.y && pt.x < first.aPos.x)
        return false;
    if (pt.y <= last.aPos.y - last.nLineHeight)
        return true;
    return pt.x <= last.aPos.x;
}

} // namespace qk
