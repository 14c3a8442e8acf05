// The user-event queue used by the operations that finish asynchronously.
//
// The default queue lives for the whole process; an installed queue is
// borrowed and replaces it until reset.
#include "imageedit/engine/ZimEventQueue.h"

namespace zim {

namespace {

ZimPendingEvents& DefaultQueue()
{
    static ZimPendingEvents queue;
    return queue;
}

ZimEventQueue* gActive = nullptr;

} // namespace

ZimEventQueue& ZimEventQueue::Active()
{
    return gActive ? *gActive : DefaultQueue();
}

void ZimEventQueue::SetActive(ZimEventQueue* queue)
{
    gActive = queue;
}

size_t ZimPendingEvents::DispatchPending()
{
    size_t called = 0;
    while (!m_pending.empty()) {
        Link link = std::move(m_pending.front());
        m_pending.pop_front();
        link.Call(nullptr);
        ++called;
    }
    return called;
}

} // namespace zim
