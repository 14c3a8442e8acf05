// ZfxEventQueue: work the framework defers to the event loop (asynchronous
// slot calls, state updates, posted hints), run in the order posted, after
// the handler that posted it has returned. Built on Qt's posted events, so
// it interleaves with the platform's user events.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace qk {

class ZfxEventQueue {
public:
    ZfxEventQueue();
    // Drops what is still pending.
    ~ZfxEventQueue();
    ZfxEventQueue(const ZfxEventQueue&) = delete;
    ZfxEventQueue& operator=(const ZfxEventQueue&) = delete;

    // Calls `fn` from the event loop; false (nothing posted) when the
    // process has no Qt application object.
    bool Post(std::function<void()> fn);
    // Runs everything posted so far (and what that posts) now.
    void ProcessPending();
    [[nodiscard]] size_t GetPendingCount() const;
    // Runs every posted event of the thread now (this queue's and the
    // platform's user events alike), without waiting for input.
    static void SendAllPosted();

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace qk
