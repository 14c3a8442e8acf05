// The application's user-event queue: a posted link is called later, from
// the event loop, with no data.
#pragma once

#include "imageedit/engine/ZimPlatformTypes.h"

#include <deque>

namespace zim {

class ZimEventQueue {
public:
    virtual ~ZimEventQueue() = default;
    virtual void PostUserEvent(const Link& link) = 0;

    // The queue in use: by default a ZimEventQueue that keeps the links until
    // DispatchPending is called.
    static ZimEventQueue& Active();
    // Installs queue (borrowed, must outlive its use); null restores the default.
    static void SetActive(ZimEventQueue* queue);
};

// A queue that holds posted links until the host's loop dispatches them.
class ZimPendingEvents : public ZimEventQueue {
public:
    void PostUserEvent(const Link& link) override { m_pending.push_back(link); }
    // Calls every link posted so far, in order, including ones posted while
    // dispatching; returns how many were called.
    size_t DispatchPending();
    [[nodiscard]] size_t PendingCount() const { return m_pending.size(); }

private:
    std::deque<Link> m_pending;
};

} // namespace zim
