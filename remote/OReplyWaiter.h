// OReplyWaiter: one caller's wait for its reply - the reply or the loss of
// the connection - and its turn to read the socket meanwhile.
#pragma once

#include "remote/ORequest.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <semaphore>

namespace qk::remote {

// The reply (or the loss) is written once, by the one thread that took the
// waiter out of the connection's table, before `answered` is set; the waiter
// reads it after seeing `answered`. Wake-ups go through a semaphore of its
// own: no lock is shared with the thread that files replies, and a wake-up
// given before the waiter sleeps is not lost. A count left over (answered
// and handed the read side) only makes a later wait look again.
struct OReplyWaiter {
    std::unique_ptr<ORequest> reply;   // see above
    bool lost = false;                 // see above
    std::atomic<bool> answered{false}; // reply or lost is set
    std::atomic<bool> promoted{false}; // handed the read side (set by OReadSide)

    // Files the reply, or the loss of the connection when `r` is null, and
    // wakes the waiter.
    void answer(std::unique_ptr<ORequest> r)
    {
        if (r)
            reply = std::move(r);
        else
            lost = true;
        answered.store(true, std::memory_order_release);
        m_wake.release();
    }

    // Wakes the waiter after `promoted` was set.
    void wakeUp() { m_wake.release(); }

    [[nodiscard]] bool isAnswered() const { return answered.load(std::memory_order_acquire); }

    // Sleeps until `done()` holds; false when `deadline` passed first
    // (`forever`: no deadline).
    template <typename Done>
    bool waitUntil(Done done, std::chrono::steady_clock::time_point deadline, bool forever)
    {
        while (!done()) {
            if (forever)
                m_wake.acquire();
            else if (!m_wake.try_acquire_until(deadline))
                return done();
        }
        return true;
    }

private:
    std::counting_semaphore<> m_wake{0};
};

} // namespace qk::remote
