// OThread: std::thread underneath. The platform priorities of the original
// layer have no meaning here: every thread runs at the default priority.
#include "platform/os/OThread.h"

#include <chrono>
#include <system_error>

namespace qk {

OThread::~OThread()
{
    terminate();
    join();
}

bool OThread::create()
{
    if (m_thread.joinable())
        return false;
    m_terminated.store(false, std::memory_order_release);
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void OThread::join()
{
    if (m_thread.joinable() && !isCurrent())
        m_thread.join();
}

void OThread::wait(uint32_t seconds, uint32_t nanoseconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(seconds) +
                                std::chrono::nanoseconds(nanoseconds));
}

} // namespace qk
