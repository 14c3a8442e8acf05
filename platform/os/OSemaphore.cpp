// OSemaphore: the count is an atomic; sleepers wait on a condition variable.
//
// Invariants:
//   1. m_count is the number of releases not yet matched by an acquire;
//      only a successful compare-exchange from c > 0 to c - 1 takes one.
//   2. A sleeper registers in m_sleepers before it checks the count under
//      m_mutex; release adds to the count before it reads m_sleepers (both
//      sequentially consistent), so either the sleeper sees the count or the
//      releaser sees the sleeper and notifies under the mutex.
#include "platform/os/OSemaphore.h"

#include "platform/tools/Assert.h"

#include <algorithm>
#include <thread>

namespace qk {

namespace {

inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

} // namespace

bool OSemaphore::tryAcquire()
{
    uint32_t c = m_count.load(std::memory_order_relaxed);
    while (c > 0) {
        if (m_count.compare_exchange_weak(c, c - 1, std::memory_order_acquire,
                                          std::memory_order_relaxed))
            return true;
    }
    return false;
}

bool OSemaphore::spinFor(std::chrono::microseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        for (int i = 0; i < 64; ++i) {
            if (m_count.load(std::memory_order_relaxed) > 0 && tryAcquire())
                return true;
            pause();
        }
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

void OSemaphore::acquire()
{
    if (tryAcquire() || spinFor(SPIN))
        return;
    std::unique_lock lock(m_mutex);
    m_sleepers.fetch_add(1);
    m_available.wait(lock, [this] { return tryAcquire(); });
    [[maybe_unused]] const uint32_t sleepers = m_sleepers.fetch_sub(1);
    QK_ASSERT(sleepers > 0, "OSemaphore::acquire", "a sleeper registered before it slept (2)");
}

bool OSemaphore::acquireFor(std::chrono::milliseconds timeout)
{
    if (tryAcquire())
        return true;
    std::unique_lock lock(m_mutex);
    m_sleepers.fetch_add(1);
    const bool taken = m_available.wait_for(lock, timeout, [this] { return tryAcquire(); });
    [[maybe_unused]] const uint32_t sleepers = m_sleepers.fetch_sub(1);
    QK_ASSERT(sleepers > 0, "OSemaphore::acquireFor", "a sleeper registered before it slept (2)");
    return taken;
}

void OSemaphore::release(uint32_t n)
{
    [[maybe_unused]] const uint32_t before = m_count.fetch_add(n);
    QK_ASSERT(before + n >= before, "OSemaphore::release", "the count of releases never wraps (1)");
    if (m_sleepers.load() == 0)
        return;
    {
        std::lock_guard lock(m_mutex); // a sleeper is checking or waiting
    }
    // One sleeper per count: the others would wake only to find none left.
    const uint32_t wake = std::min(n, m_sleepers.load());
    for (uint32_t i = 0; i < wake; ++i)
        m_available.notify_one();
}

} // namespace qk
