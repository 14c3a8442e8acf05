// Timer: calls its timeout handler after a delay (once per Start; a repeating
// timer restarts itself), from the event loop.
#pragma once

#include "platform/ui/Hdl.h"

#include <memory>

class QTimer;

namespace qk {

class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetTimeout(unsigned long ms);
    [[nodiscard]] unsigned long GetTimeout() const { return m_timeout; }
    void SetTimeoutHdl(Hdl h) { m_hdl = std::move(h); }
    void SetRepeating(bool on);
    // Starts or restarts the countdown.
    void Start();
    void Stop();
    [[nodiscard]] bool IsActive() const;
    // Runs the handler now, as if the timer had fired (stops a one-shot timer).
    void Timeout();

private:
    std::unique_ptr<QTimer> m_timer;
    unsigned long m_timeout = 0;
    bool m_repeating = false;
    Hdl m_hdl;
};

} // namespace qk
