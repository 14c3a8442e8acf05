// LightMutex: a mutex for short, frequent sections: taking and releasing it
// free costs one atomic instruction each; a thread that finds it taken waits
// on the word (std::atomic::wait, which sleeps after a short spin), and
// releasing wakes one waiter only when one may wait. States: 0 free, 1 taken,
// 2 taken with possible waiters. Usable with std::lock_guard and
// std::unique_lock.
#pragma once

#include <atomic>
#include <cstdint>

namespace qk {

class LightMutex {
public:
    LightMutex() = default;
    LightMutex(const LightMutex&) = delete;
    LightMutex& operator=(const LightMutex&) = delete;

    void lock()
    {
        uint32_t expected = 0;
        if (!m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                             std::memory_order_relaxed))
            lockContended();
    }
    [[nodiscard]] bool try_lock()
    {
        uint32_t expected = 0;
        return m_state.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                               std::memory_order_relaxed);
    }
    void unlock()
    {
        if (m_state.exchange(0, std::memory_order_release) == 2)
            m_state.notify_one();
    }

private:
    void lockContended()
    {
        // Marking the state 2 before waiting makes the holder's unlock wake
        // someone; whoever takes it this way keeps the 2, as others may wait.
        while (m_state.exchange(2, std::memory_order_acquire) != 0)
            m_state.wait(2, std::memory_order_relaxed);
    }

    std::atomic<uint32_t> m_state{0};
};

} // namespace qk
