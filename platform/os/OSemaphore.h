// OSemaphore: a counting semaphore (acquire, try-acquire, timed acquire,
// release).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qk {

// Waiting may spin for SPIN before it sleeps, so that a count released by a
// running thread is taken without a wake-up. SPIN is 0: measured on a busy
// shared machine, the CPU served better the thread that brings the count.
class OSemaphore {
public:
    explicit OSemaphore(uint32_t initial = 0) : m_count(initial) {}
    OSemaphore(const OSemaphore&) = delete;
    OSemaphore& operator=(const OSemaphore&) = delete;

    // Blocks until a count can be taken.
    void acquire();
    // Takes a count when one is there; false at once otherwise.
    bool tryAcquire();
    // As acquire, giving up after `timeout`; false when none was taken.
    bool acquireFor(std::chrono::milliseconds timeout);
    void release(uint32_t n = 1);
    [[nodiscard]] uint32_t count() const { return m_count.load(); }

    // How long a waiter spins before it sleeps (reply waits use it too).
    static constexpr std::chrono::microseconds SPIN{0};

private:
    bool spinFor(std::chrono::microseconds limit);

    std::atomic<uint32_t> m_count;
    std::atomic<uint32_t> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_available;
};

} // namespace qk
