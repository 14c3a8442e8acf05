// FloatingWindow: a small window of its own above its parent (popups, the
// question window); its position is in screen pixels.
#pragma once

#include "platform/ui/Window.h"

namespace qk {

class FloatingWindow : public Window {
public:
    explicit FloatingWindow(Window* parent, WinBits style = 0);
};

} // namespace qk
