// HelpSelection: a text selection in a laid-out topic: the point where the
// mouse went down and the one it moved to (which may lie before it).
#pragma once

#include "platform/graphics/Point.h"
#include "platform/tools/Export.h"

#include <cstdint>

namespace qk {

struct HelpSelectionPoint {
    static constexpr uint16_t BEYOND_LINE_END = 0xFFFF;

    long nLine = 0;       // index in the line list
    long nLineHeight = 0; // that line's height
    Point aPos;           // x, and y = the line's bottom (document coordinates, whole pixels)
    uint32_t nToken = 0;
    uint16_t nChar = 0; // character in the token; BEYOND_LINE_END past the line's end
    bool operator==(const HelpSelectionPoint&) const = default;
};

class QK_EXPORT HelpSelection {
public:
    // Both end points at the same place.
    HelpSelection(long line, long lineHeight, Point pos, uint32_t token, uint16_t ch)
    {
        aStart = {line, lineHeight, pos, token, ch};
        aEnd = aStart;
    }

    // Whether a point in document coordinates lies inside.
    [[nodiscard]] bool IsPointIn(Point pt) const;
    [[nodiscard]] bool IsEmpty() const
    {
        return aStart.nToken == aEnd.nToken && aStart.nChar == aEnd.nChar;
    }

    HelpSelectionPoint aStart; // where the mouse went down
    HelpSelectionPoint aEnd;   // where it is now
};

} // namespace qk
