// The ten status-bar fields of the image editor, which the module and its
// documents append to the bar of their frame.
#pragma once

namespace qk {
class StatusBar;
}

namespace zim {

void ZimFillStatusBar(qk::StatusBar& bar);

} // namespace zim
