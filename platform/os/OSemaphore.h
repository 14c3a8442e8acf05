// OSemaphore: a counting semaphore (acquire, try-acquire, timed acquire,
// release).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qk {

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
    [[nodiscard]] uint32_t count() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_available;
    uint32_t m_count;
};

} // namespace qk
