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
// given before the waiter sleeps is not lost. The semaphore is released only
// while the waiter may sleep (a caller that reads its own reply makes no
// system call for it): the waiter announces its sleep and then looks at the
// flags, the waker sets a flag and then looks at the announcement, each
// with a full fence between, so at least one of them sees the other. A
// count left over only makes a later wait look again.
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
        wakeUp();
    }

    // Wakes the waiter after `promoted` or `answered` was set.
    void wakeUp()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_sleeping.load(std::memory_order_relaxed))
            m_wake.release();
    }

    [[nodiscard]] bool isAnswered() const { return answered.load(std::memory_order_acquire); }

    // Sleeps until `done()` holds; false when `deadline` passed first
    // (`forever`: no deadline).
    template <typename Done>
    bool waitUntil(Done done, std::chrono::steady_clock::time_point deadline, bool forever)
    {
        while (!done()) {
            m_sleeping.store(true, std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            bool woken = true;
            if (done())
                ; // set meanwhile: no sleep
            else if (forever)
                m_wake.acquire();
            else
                woken = m_wake.try_acquire_until(deadline);
            m_sleeping.store(false, std::memory_order_relaxed);
            if (!woken)
                return done();
        }
        return true;
    }

private:
    std::counting_semaphore<> m_wake{0};
    std::atomic<bool> m_sleeping{false}; // the waiter may sleep on m_wake
};

} // namespace qk::remote
