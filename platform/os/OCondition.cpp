// OCondition: a flag under a mutex with a condition variable.
#include "platform/os/OCondition.h"

namespace qk {

void OCondition::set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_all();
}

void OCondition::reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

bool OCondition::check() const
{
    std::lock_guard lock(m_mutex);
    return m_set;
}

bool OCondition::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_set; });
}

} // namespace qk
