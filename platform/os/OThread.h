// OThread: a thread of the operating-system layer - a run() body, a stop
// request the body polls, and a join.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace qk {

// Derive and implement run(); create() starts it. The body ends when it
// sees schedule() answer false (after terminate()) or when it is done. The
// owner joins before the object goes: the destructor joins too, but a
// derived class must stop and join in its own destructor, since run() may
// use its members.
class OThread {
public:
    OThread() = default;
    OThread(const OThread&) = delete;
    OThread& operator=(const OThread&) = delete;
    virtual ~OThread();

    // Starts the thread; false when it is running already or cannot start.
    bool create();
    // Asks the body to end; it sees this at its next schedule().
    void terminate() { m_terminated.store(true, std::memory_order_release); }
    // Waits for the body to end (not from the thread itself).
    void join();
    [[nodiscard]] bool isRunning() const { return m_thread.joinable(); }
    // True on the thread this object runs.
    [[nodiscard]] bool isCurrent() const { return m_thread.get_id() == std::this_thread::get_id(); }

    // Sleeps the calling thread.
    static void wait(uint32_t seconds, uint32_t nanoseconds);

protected:
    virtual void run() = 0;
    // False once terminate() was called.
    [[nodiscard]] bool schedule() const { return !m_terminated.load(std::memory_order_acquire); }

private:
    std::thread m_thread;
    std::atomic<bool> m_terminated{false};
};

} // namespace qk
