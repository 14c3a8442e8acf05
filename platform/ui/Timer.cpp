// Timer: QTimer wrapper. The handler may delete nothing but may restart or
// stop the timer; a one-shot timer is inactive while its handler runs.
#include "platform/ui/Timer.h"

#include <QTimer>

namespace qk {

Timer::Timer() : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { CallHdl(m_hdl, this); });
}

Timer::~Timer()
{
    m_timer->stop();
}

void Timer::SetTimeout(unsigned long ms)
{
    m_timeout = ms;
    m_timer->setInterval(int(std::min(ms, 0x7FFFFFFFul)));
}

void Timer::SetRepeating(bool on)
{
    m_repeating = on;
    m_timer->setSingleShot(!on);
}

void Timer::Start()
{
    m_timer->start();
}
void Timer::Stop()
{
    m_timer->stop();
}
bool Timer::IsActive() const
{
    return m_timer->isActive();
}

void Timer::Timeout()
{
    if (!m_repeating)
        m_timer->stop();
    CallHdl(m_hdl, this);
}

} // namespace qk
