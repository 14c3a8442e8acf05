// FixedLine: a horizontal (default) or vertical (WB_VERT) separator line.
#pragma once

#include "platform/ui/Control.h"

namespace qk {

class FixedLine : public Control {
public:
    FixedLine(Window* parent, WinBits style = WB_HORZ);
};

} // namespace qk
