// OSemaphore: a count under a mutex with a condition variable. Invariant:
// m_count is the number of releases not yet matched by an acquire.
#include "platform/os/OSemaphore.h"

namespace qk {

void OSemaphore::acquire()
{
    std::unique_lock lock(m_mutex);
    m_available.wait(lock, [this] { return m_count > 0; });
    --m_count;
}

bool OSemaphore::tryAcquire()
{
    std::lock_guard lock(m_mutex);
    if (m_count == 0)
        return false;
    --m_count;
    return true;
}

bool OSemaphore::acquireFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_available.wait_for(lock, timeout, [this] { return m_count > 0; }))
        return false;
    --m_count;
    return true;
}

void OSemaphore::release(uint32_t n)
{
    {
        std::lock_guard lock(m_mutex);
        m_count += n;
    }
    if (n == 1)
        m_available.notify_one();
    else
        m_available.notify_all();
}

uint32_t OSemaphore::count() const
{
    std::lock_guard lock(m_mutex);
    return m_count;
}

} // namespace qk
