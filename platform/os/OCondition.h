// OCondition: a manual-reset event - set, reset, check and wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qk {

class OCondition {
public:
    OCondition() = default;
    OCondition(const OCondition&) = delete;
    OCondition& operator=(const OCondition&) = delete;

    // Sets the event and wakes every waiter; it stays set until reset.
    void set();
    void reset();
    [[nodiscard]] bool check() const;
    // Waits until set; false when `timeout` passed first.
    bool wait(std::chrono::milliseconds timeout);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};

} // namespace qk
