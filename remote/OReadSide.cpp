// OReadSide: the turn to read one connection's socket and the receive
// thread's epoll set (invariants in OReadSide.h).
#include "remote/OReadSide.h"

#include "platform/os/OStreamSocket.h"
#include "platform/tools/Assert.h"
#include "remote/OReplyWaiter.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace qk::remote {

OReadSide::OReadSide(const OStreamSocket& socket) : m_socket(socket)
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return;
    }
    m_kick = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    for (int fd : {m_wake[0], m_kick}) {
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = fd;
        if (m_epoll >= 0 && (fd < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &wake) != 0)) {
            ::close(m_epoll);
            m_epoll = -1;
        }
    }
}

OReadSide::~OReadSide()
{
    for (int fd : {m_wake[0], m_wake[1], m_kick, m_epoll}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void OReadSide::start()
{
    {
        std::lock_guard lock(m_mutex);
        m_armed = true;
        m_parked = false;
        m_receiverTimed = false;
    }
    arm(true);
}

void OReadSide::resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = false;
    }
    start();
}

void OReadSide::arm(bool add)
{
    epoll_event socket{};
    socket.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    socket.data.fd = m_socket.fd();
    if (add && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket.data.fd, &socket) == 0)
        return;
    // Fails harmlessly once the socket is closed or taken out (hand-over).
    (void)::epoll_ctl(m_epoll, EPOLL_CTL_MOD, socket.data.fd, &socket);
}

void OReadSide::disarm()
{
    epoll_event socket{};
    socket.data.fd = m_socket.fd();
    (void)::epoll_ctl(m_epoll, EPOLL_CTL_MOD, socket.data.fd, &socket);
}

// ----------------------------------------------------------- receive thread

OReadSide::Ready OReadSide::waitForData()
{
    epoll_event events[3];
    const int n = ::epoll_wait(m_epoll, events, 3, planSleep());
    if (n < 0)
        return errno == EINTR ? Ready::OTHER : Ready::FAILED;
    bool socketReady = false;
    for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == m_kick) {
            uint64_t kicks;
            [[maybe_unused]] ssize_t r = ::read(m_kick, &kicks, sizeof kicks);
        } else if (events[i].data.fd != m_wake[0]) {
            socketReady = true;
        }
    }
    return socketReady ? Ready::SOCKET : Ready::OTHER;
}

int OReadSide::planSleep()
{
    bool armNow = false;
    int timeout = -1;
    {
        std::lock_guard lock(m_mutex);
        const bool active = m_activity != m_activitySeen;
        m_activitySeen = m_activity;
        if (m_stopped || m_armed) {
            m_receiverTimed = false; // the socket's entry wakes us
        } else if (active) {
            // Taken, handed on or parked since the last look: look again
            // after PARK_LIMIT, so a parked read side is noticed in time.
            m_receiverTimed = true;
            timeout = int(PARK_LIMIT.count());
        } else if (m_parked) {
            // Parked for a whole period: nobody came back to read.
            m_parked = false;
            m_armed = armNow = true;
            m_receiverTimed = false;
        } else {
            // One reader has held it for a whole period: whoever lets it go
            // next kicks this thread.
            m_receiverTimed = false;
        }
    }
    if (armNow)
        arm(false);
    return timeout;
}

bool OReadSide::takeFired()
{
    // The one-shot entry fired and is disarmed: whoever lets the read side
    // go next parks it, and the receive thread plans its sleep again before
    // it sleeps.
    std::lock_guard lock(m_mutex);
    m_armed = false;
    m_receiverTimed = true;
    if (m_reading || m_stopped)
        return false;
    m_reading = true;
    m_parked = false;
    ++m_activity;
    return true;
}

// ---------------------------------------------------------- taking, leaving

bool OReadSide::take()
{
    return takeOrQueue(nullptr, nullptr);
}

bool OReadSide::takeOrFollow(const std::shared_ptr<OReplyWaiter>& waiter)
{
    return takeOrQueue(waiter, nullptr);
}

bool OReadSide::takeOrIdle(const std::shared_ptr<IdleDispatcher>& idle)
{
    return takeOrQueue(nullptr, idle);
}

bool OReadSide::takeOrQueue(const std::shared_ptr<OReplyWaiter>& waiter,
                            const std::shared_ptr<IdleDispatcher>& idle)
{
    bool disarmNow;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped) {
            if (idle)
                idle->state = IdleDispatcher::STOPPED;
            return false;
        }
        if (m_reading) {
            if (waiter)
                m_followers.push_back(waiter);
            if (idle) {
                m_idle.push_back(idle);
                m_idleCount.store(m_idle.size());
            }
            return false;
        }
        m_reading = true;
        ++m_activity;
        // A parked read side is taken back without a system call.
        disarmNow = m_armed;
        m_armed = m_parked = false;
    }
    if (disarmNow)
        disarm();
    return true;
}

bool OReadSide::leaveFollowers(const std::shared_ptr<OReplyWaiter>& waiter)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find(m_followers.begin(), m_followers.end(), waiter);
    QK_ASSERT(it == m_followers.end() || !waiter->promoted.load(), "OReadSide::leaveFollowers",
              "a follower handed the read side has left the list (3)");
    if (it != m_followers.end())
        m_followers.erase(it);
    return waiter->promoted.exchange(false);
}

bool OReadSide::waitWhileIdle(const std::shared_ptr<IdleDispatcher>& idle,
                              std::chrono::milliseconds slice)
{
    if (idle->state.load() == IdleDispatcher::WAITING)
        (void)idle->wake.try_acquire_for(slice);
    std::lock_guard lock(m_mutex);
    if (idle->state.load() == IdleDispatcher::WAITING) {
        // The slice passed: leave the list (nobody else removes it now).
        m_idle.erase(std::find(m_idle.begin(), m_idle.end(), idle));
        m_idleCount.store(m_idle.size());
    }
    return idle->state == IdleDispatcher::READ;
}

void OReadSide::wakeIdle(size_t n, bool stop)
{
    // Nobody idle (the usual case while calls stream in): no lock taken. A
    // dispatcher entering the list after this look sees the calls' counts
    // (both sides are sequentially consistent, see waitWhileIdle).
    if (!stop && m_idleCount.load() == 0)
        return;
    std::vector<std::shared_ptr<IdleDispatcher>> woken;
    {
        std::lock_guard lock(m_mutex);
        while (!m_idle.empty() && (stop || woken.size() < n)) {
            woken.push_back(std::move(m_idle.front()));
            m_idle.pop_front();
            woken.back()->state = stop ? IdleDispatcher::STOPPED : IdleDispatcher::CALL;
        }
        m_idleCount.store(m_idle.size());
    }
    // Woken after the lock is left; each is kept alive by `woken` till then.
    for (const auto& idle : woken)
        idle->wake.release();
}

void OReadSide::release(Next nextReader)
{
    const bool toIdle = nextReader != Next::RETURN;
    std::shared_ptr<OReplyWaiter> next;
    std::shared_ptr<IdleDispatcher> dispatcher;
    bool kick = false;
    bool armNow = false;
    bool stopWaiting = false;
    {
        std::lock_guard lock(m_mutex);
        QK_ASSERT(m_reading, "OReadSide::release",
                  "invariants 1 and 3: only the holder lets the read side go");
        // Followers whose reply is filed are woken by it; they need not read.
        while (!m_followers.empty() &&
               m_followers.front()->answered.load(std::memory_order_acquire))
            m_followers.pop_front();
        if (!m_stopped && !m_followers.empty()) {
            // Handed on: m_reading stays set, the follower owns it now.
            next = std::move(m_followers.front());
            m_followers.pop_front();
            next->promoted.store(true);
            ++m_activity;
        } else if (toIdle && !m_stopped && !m_idle.empty()) {
            // The same for an idle dispatcher: it reads the next call itself.
            // The one that waited least is taken: it is the likeliest to be
            // warm, and the others keep sleeping.
            dispatcher = std::move(m_idle.back());
            m_idle.pop_back();
            m_idleCount.store(m_idle.size());
            dispatcher->state = IdleDispatcher::READ;
            ++m_activity;
        } else {
            m_reading = false;
            if (!m_armed && !m_stopped && nextReader == Next::MORE) {
                // More is coming and nobody is there to read it.
                m_armed = armNow = true;
                m_parked = false;
            } else if (!m_armed && !m_stopped) {
                // Parked rather than armed: the usual next reader is this
                // thread or its peer coming back within microseconds, which
                // then takes it without arming and disarming the socket's
                // entry. The receive thread arms it if nobody comes.
                m_parked = true;
                ++m_activity;
                kick = !m_receiverTimed;
                m_receiverTimed = true;
            }
            stopWaiting = m_stopWaiters > 0;
        }
        QK_ASSERT(m_reading || m_stopped || m_armed || m_parked, "OReadSide::release",
                  "a free read side is armed or parked (2)");
        QK_ASSERT(
            m_idleCount.load() == m_idle.size() &&
                std::all_of(m_idle.begin(), m_idle.end(),
                            [](const auto& i) { return i->state == IdleDispatcher::WAITING; }),
            "OReadSide::release", "the idle list holds waiting dispatchers only (4)");
    }
    if (next) {
        next->wakeUp();
    } else if (dispatcher) {
        dispatcher->wake.release();
    } else if (armNow) {
        arm(false);
    } else if (kick) {
        // The receive thread sleeps without a time limit: it must plan again.
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t w = ::write(m_kick, &one, sizeof one);
    }
    if (stopWaiting)
        m_free.notify_all();
}

// ---------------------------------------------------------------- stopping

void OReadSide::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    wakeIdle(0, true);
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] ssize_t w = ::write(m_wake[1], &byte, 1);
    }
    // A caller or dispatcher reading stops at the frame boundary too.
    std::unique_lock lock(m_mutex);
    ++m_stopWaiters;
    m_free.wait(lock, [this] { return !m_reading; });
    --m_stopWaiters;
    QK_ASSERT(!m_reading && m_idle.empty(), "OReadSide::stop",
              "after stop nobody holds the read side or idles for it (5)");
}

void OReadSide::finishStop()
{
    if (m_socket.isValid())
        (void)::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_socket.fd(), nullptr);
    if (m_wake[0] >= 0) {
        char drain[16];
        while (::read(m_wake[0], drain, sizeof drain) > 0) {
        }
    }
}

} // namespace qk::remote
