// OReplyWaiter: one caller's wait for its reply - the reply or the loss of
// the connection - and its turn to read the socket meanwhile.
#pragma once

#include "remote/ORequest.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qk::remote {

// Each waiter has its own lock, so the thread that files a reply and the
// callers waking up do not queue on one mutex of the connection.
struct OReplyWaiter {
    std::mutex lock; // reply, lost, and the wait on `wake`
    std::condition_variable wake;
    std::unique_ptr<ORequest> reply;   // under lock
    bool lost = false;                 // under lock
    std::atomic<bool> answered{false}; // reply or lost is set; read without the lock
    std::atomic<bool> promoted{false}; // handed the read side (set by OReadSide)

    // Files the reply, or the loss of the connection when `r` is null, and
    // wakes the waiter.
    void answer(std::unique_ptr<ORequest> r)
    {
        {
            std::lock_guard guard(lock);
            if (r)
                reply = std::move(r);
            else
                lost = true;
            answered.store(true, std::memory_order_release);
        }
        wake.notify_one();
    }

    // Wakes the waiter after `promoted` was set: it looks at the flag under
    // `lock` before it sleeps, so passing through the lock loses no wake-up.
    void wakeUp()
    {
        {
            std::lock_guard guard(lock);
        }
        wake.notify_one();
    }
};

} // namespace qk::remote
