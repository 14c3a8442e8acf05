// ZimAppEventQueue: hands the engine's completion links to the
// application's user events, so they run from the event loop after the
// command that started them has returned.
#pragma once

#include "imageedit/engine/ZimEventQueue.h"

namespace zim {

class ZimAppEventQueue : public ZimEventQueue {
public:
    void PostUserEvent(const Link& link) override;

    // Makes the process-wide instance the engine's queue (once).
    static void Install();
};

} // namespace zim
