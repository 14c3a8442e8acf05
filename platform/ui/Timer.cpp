// Timer: QTimer wrapper. The handler may delete nothing but may restart or
// stop the timer; a one-shot timer is inactive while its handler runs.
#include "platform/ui/Timer.h"

#include <QTimer>

namespace qk {

Timer::Timer() : timer_(std::make_unique<QTimer>())
{
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { CallHdl(hdl_, this); });
}

Timer::~Timer()
{
    timer_->stop();
}

void Timer::SetTimeout(unsigned long ms)
{
    timeout_ = ms;
    timer_->setInterval(int(std::min(ms, 0x7FFFFFFFul)));
}

void Timer::SetRepeating(bool on)
{
    repeating_ = on;
    timer_->setSingleShot(!on);
}

void Timer::Start()
{
    timer_->start();
}
void Timer::Stop()
{
    timer_->stop();
}
bool Timer::IsActive() const
{
    return timer_->isActive();
}

void Timer::Timeout()
{
    if (!repeating_)
        timer_->stop();
    CallHdl(hdl_, this);
}

} // namespace qk
