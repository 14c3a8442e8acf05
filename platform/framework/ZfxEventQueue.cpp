// ZfxEventQueue: closures as posted Qt events to a private receiver. Qt
// drops the receiver's pending events when it is destroyed, so nothing runs
// after the queue is gone.
#include "platform/framework/ZfxEventQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>

namespace qk {

namespace {

const QEvent::Type CALL_EVENT = QEvent::Type(QEvent::registerEventType());

class CallEvent : public QEvent {
public:
    explicit CallEvent(std::function<void()> fn) : QEvent(CALL_EVENT), m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
};

} // namespace

class ZfxEventQueue::Receiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != CALL_EVENT)
            return QObject::event(e);
        --m_pending;
        // Moved out first: the call may destroy the queue.
        std::function<void()> fn = std::move(static_cast<CallEvent*>(e)->m_fn);
        fn();
        return true;
    }
    std::atomic<size_t> m_pending{0};
};

ZfxEventQueue::ZfxEventQueue() : m_receiver(std::make_unique<Receiver>()) {}

ZfxEventQueue::~ZfxEventQueue() = default;

bool ZfxEventQueue::Post(std::function<void()> fn)
{
    if (!QCoreApplication::instance())
        return false;
    ++m_receiver->m_pending;
    QCoreApplication::postEvent(m_receiver.get(), new CallEvent(std::move(fn)));
    return true;
}

void ZfxEventQueue::ProcessPending()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(m_receiver.get(), CALL_EVENT);
}

void ZfxEventQueue::SendAllPosted()
{
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents();
}

size_t ZfxEventQueue::GetPendingCount() const
{
    return m_receiver->m_pending;
}

} // namespace qk
