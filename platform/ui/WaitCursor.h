// WaitCursor: shows the wait cursor for as long as it lives (nests).
#pragma once

#include "platform/ui/Application.h"

namespace qk {

class WaitCursor {
public:
    WaitCursor() { Application::EnterWait(); }
    ~WaitCursor() { Application::LeaveWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace qk
