// OConnectionBroker: request ids, the call queue, reply waiting and the
// receive thread of one connection (invariants in OConnectionBroker.h).
//
// Replies are matched by id: a waiter is entered before its request leaves,
// so a reply can never come before its waiter. The reply time-out
// (OTarvoSettings) ends a wait with failure; the late reply is dropped.
#include "remote/OConnectionBroker.h"

#include "platform/tools/Assert.h"
#include "remote/OChannel.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"
#include "remote/OTarvoServer.h"
#include "remote/OTarvoSettings.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/epoll.h>
#include <unistd.h>
#include <vector>

namespace qk::remote {

std::shared_ptr<OConnectionBroker> OConnectionBroker::create(OTarvoServer& server,
                                                             std::unique_ptr<OChannel> channel,
                                                             OSemaphore& environmentSemaphore,
                                                             bool interruptible)
{
    std::shared_ptr<OConnectionBroker> broker(
        new OConnectionBroker(server, std::move(channel), environmentSemaphore, interruptible));
    if (!broker->startReceiving())
        return nullptr;
    return broker;
}

OConnectionBroker::OConnectionBroker(OTarvoServer& server, std::unique_ptr<OChannel> channel,
                                     OSemaphore& environmentSemaphore, bool interruptible)
    : m_channel(std::move(channel)), m_thread(*this), m_interruptible(interruptible),
      m_server(&server), m_environmentSemaphore(&environmentSemaphore)
{
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_wake[0] = m_wake[1] = -1;
        return;
    }
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = m_wake[0];
    if (m_epoll >= 0 && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake[0], &wake) != 0) {
        ::close(m_epoll);
        m_epoll = -1;
    }
}

OConnectionBroker::~OConnectionBroker()
{
    close();
    for (int fd : {m_wake[0], m_wake[1], m_epoll}) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool OConnectionBroker::startReceiving()
{
    if (m_epoll < 0)
        return false;
    {
        std::lock_guard lock(m_readerMutex);
        m_armed = true;
    }
    armSocket(true);
    return m_thread.create();
}

void OConnectionBroker::armSocket(bool add)
{
    epoll_event socket{};
    socket.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    socket.data.fd = m_channel->socket().fd();
    if (add && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, socket.data.fd, &socket) == 0)
        return;
    // Fails harmlessly once the socket is closed or taken out (hand-over).
    (void)::epoll_ctl(m_epoll, EPOLL_CTL_MOD, socket.data.fd, &socket);
}

void OConnectionBroker::disarmSocket()
{
    epoll_event socket{};
    socket.data.fd = m_channel->socket().fd();
    (void)::epoll_ctl(m_epoll, EPOLL_CTL_MOD, socket.data.fd, &socket);
}

void OConnectionBroker::removeSocket()
{
    if (m_channel->socket().isValid())
        (void)::epoll_ctl(m_epoll, EPOLL_CTL_DEL, m_channel->socket().fd(), nullptr);
}

void OConnectionBroker::stopReceiving()
{
    {
        std::lock_guard lock(m_readerMutex);
        m_readStopped = true;
    }
    m_readerFree.notify_all();
    m_thread.terminate();
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] ssize_t w = ::write(m_wake[1], &byte, 1);
    }
    {
        // A caller or dispatcher reading stops at the frame boundary too.
        std::unique_lock lock(m_readerMutex);
        ++m_readerWaiters;
        m_readerFree.wait(lock, [this] { return !m_reading; });
        --m_readerWaiters;
    }
    m_thread.join();
    // Out of the set, so that a socket handed to another process (which
    // keeps it open) reports nothing here; startReceiving adds it again.
    removeSocket();
    if (m_wake[0] >= 0) {
        char drain[16];
        while (::read(m_wake[0], drain, sizeof drain) > 0) {
        }
    }
}

bool OConnectionBroker::isConnected() const
{
    return !m_closed.load() && m_channel->isConnected();
}

// ----------------------------------------------------------- receive thread

void OConnectionBroker::QueueThread::run()
{
    m_broker.receiveLoop();
}

void OConnectionBroker::receiveLoop()
{
    for (;;) {
        if (!m_thread.schedule())
            return; // a hand-over or close stopped us at a frame boundary
        // Data is awaited without the read side, which stays free for a
        // caller or dispatcher that reads for itself; the socket's entry is
        // armed only while nobody holds it (invariant 7).
        epoll_event events[2];
        const int n = ::epoll_wait(m_epoll, events, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (!m_thread.schedule())
                return;
            m_channel->disconnect(); // epoll itself failed
            break;
        }
        bool socketReady = false;
        for (int i = 0; i < n; ++i)
            socketReady = socketReady || events[i].data.fd != m_wake[0];
        if (!socketReady)
            continue; // the wake pipe: schedule() tells why
        bool took = false;
        {
            // The one-shot entry fired and is disarmed: whoever lets the
            // read side go next arms it again.
            std::lock_guard lock(m_readerMutex);
            m_armed = false;
            if (!m_reading && !m_readStopped)
                took = m_reading = true;
        }
        if (!took)
            continue;
        const Read got = readPacket(std::chrono::milliseconds(0), nullptr);
        releaseReader();
        if (got == Read::LOST)
            return; // readPacket reported the loss
    }
    connectionLost();
}

bool OConnectionBroker::takeReader()
{
    return takeReaderOrFollow(nullptr);
}

bool OConnectionBroker::takeReaderOrFollow(const std::shared_ptr<Waiter>& waiter)
{
    bool disarm;
    {
        std::lock_guard lock(m_readerMutex);
        if (m_reading || m_readStopped) {
            if (waiter && !m_readStopped)
                m_followers.push_back(waiter);
            return false;
        }
        m_reading = true;
        disarm = m_armed;
        m_armed = false;
    }
    if (disarm)
        disarmSocket();
    return true;
}

bool OConnectionBroker::leaveFollowers(const std::shared_ptr<Waiter>& waiter)
{
    std::lock_guard lock(m_readerMutex);
    const auto it = std::find(m_followers.begin(), m_followers.end(), waiter);
    if (it != m_followers.end())
        m_followers.erase(it);
    return waiter->promoted.exchange(false);
}

void OConnectionBroker::releaseReader()
{
    std::shared_ptr<Waiter> next;
    bool arm = false;
    bool waiting = false;
    {
        std::lock_guard lock(m_readerMutex);
        // Followers whose reply is filed are woken by it; they need not read.
        while (!m_followers.empty() &&
               m_followers.front()->answered.load(std::memory_order_acquire))
            m_followers.pop_front();
        if (!m_readStopped && !m_followers.empty()) {
            // Handed on: m_reading stays set, the follower owns it now.
            next = std::move(m_followers.front());
            m_followers.pop_front();
            next->promoted.store(true);
        } else {
            m_reading = false;
            arm = !m_armed && !m_readStopped;
            m_armed = m_armed || arm;
            waiting = m_readerWaiters > 0;
        }
    }
    if (next) {
        {
            // The follower checks `promoted` under this mutex before it sleeps.
            std::lock_guard lock(m_replyMutex);
        }
        next->wake.notify_one();
        return;
    }
    if (arm)
        armSocket(false);
    if (waiting)
        m_readerFree.notify_all();
}

OConnectionBroker::Read OConnectionBroker::readPacket(std::chrono::milliseconds timeout,
                                                      size_t* calls)
{
    // Frames read ahead are filed too before the read side is let go: the
    // socket shows nothing for them, so nobody else would read them.
    size_t queued = 0;
    bool first = true;
    do {
        OPacket packet;
        const OChannel::Received got =
            m_channel->getPacket(packet, m_interruptible ? m_wake[0] : -1, timeout);
        if (got == OChannel::Received::STOPPED && first)
            return Read::NOTHING;
        if (got == OChannel::Received::STOPPED)
            break;
        if (got == OChannel::Received::LOST) {
            connectionLost();
            return Read::LOST;
        }
        const long filed = filePacket(packet, calls != nullptr && queued == 0);
        if (filed < 0) {
            m_channel->disconnect(); // a payload too short for a request header
            connectionLost();
            return Read::LOST;
        }
        queued += size_t(filed);
        first = false;
    } while (m_channel->hasBufferedInput());
    if (calls)
        *calls = queued;
    return Read::FILED;
}

long OConnectionBroker::filePacket(OPacket& packet, bool keepOne)
{
    std::vector<std::unique_ptr<ORequest>> calls;
    bool sound = true;
    for (const OBuffer& payload : packet.buffers) {
        std::unique_ptr<ORequest> request = ORequest::received(m_channel.get(), payload);
        if (!request) {
            sound = false;
            break;
        }
        if (request->getFlags() & TARVO_FLAG_REPLY) {
            fileReply(std::move(request));
        } else {
            request->setBroker(this);
            calls.push_back(std::move(request));
        }
    }
    const size_t count = calls.size();
    if (count) {
        // A block's calls are queued together, before any of them runs.
        std::lock_guard lock(m_queueMutex);
        for (auto& call : calls)
            m_queue.push_back(std::move(call));
        m_queueSemaphore.release(uint32_t(count));
        std::lock_guard owner(m_ownerMutex);
        const uint32_t kept = keepOne ? 1 : 0;
        if (m_environmentSemaphore && count > kept)
            m_environmentSemaphore->release(uint32_t(count - kept));
    }
    return sound ? long(count) : -1;
}

void OConnectionBroker::fileReply(std::unique_ptr<ORequest> reply)
{
    std::shared_ptr<Waiter> waiter; // kept alive until it is woken
    {
        std::lock_guard lock(m_replyMutex);
        auto it = m_waiters.find(reply->getId());
        if (it == m_waiters.end())
            return; // late, duplicate or forged: nobody waits for it
        waiter = std::move(it->second);
        m_waiters.erase(it);
        waiter->reply = std::move(reply);
        waiter->answered.store(true, std::memory_order_release);
    }
    // Woken after the lock is left, so the waiter does not wake into it.
    waiter->wake.notify_one();
}

void OConnectionBroker::failWaiters()
{
    std::unordered_map<uint32_t, std::shared_ptr<Waiter>> waiters;
    {
        std::lock_guard lock(m_replyMutex);
        if (m_lost)
            return;
        m_lost = true;
        waiters.swap(m_waiters);
        for (auto& [id, waiter] : waiters) {
            waiter->lost = true;
            waiter->answered.store(true, std::memory_order_release);
        }
    }
    for (auto& [id, waiter] : waiters)
        waiter->wake.notify_one();
}

void OConnectionBroker::connectionLost()
{
    if (m_lostSignalled.exchange(true))
        return; // once, whichever reader saw it
    failWaiters();
    std::lock_guard lock(m_queueMutex);
    m_queueSemaphore.release();
    std::lock_guard owner(m_ownerMutex);
    if (m_environmentSemaphore)
        m_environmentSemaphore->release();
}

// ------------------------------------------------------------------ sending

void OConnectionBroker::releaseIfDelegated()
{
    if (m_delegated.load())
        m_channel->releaseConnection();
}

bool OConnectionBroker::waitForReply(uint32_t id, const std::shared_ptr<Waiter>& waiter)
{
    using std::chrono::milliseconds;
    const auto timeout = OTarvoSettings::current().replyTimeout;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto remaining = [&] {
        return std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    };
    auto answered = [&] { return waiter->reply || waiter->lost; };
    // While nobody else reads, this thread reads the reply itself (and files
    // whatever else comes first); otherwise it follows the reader, which
    // files the reply for us or hands us the read side when it is done.
    bool timedOut = false;
    bool owned = takeReaderOrFollow(waiter);
    bool following = !owned;
    for (;;) {
        if (following) {
            std::unique_lock lock(m_replyMutex);
            auto woken = [&] { return answered() || waiter->promoted.load(); };
            if (timeout.count() > 0)
                timedOut = !waiter->wake.wait_until(lock, deadline, woken);
            else
                waiter->wake.wait(lock, woken);
            lock.unlock();
            owned = leaveFollowers(waiter);
            following = false;
            if (!owned)
                break; // answered, timed out, or reading stopped
        }
        if (waiter->answered.load(std::memory_order_acquire) || timedOut) {
            releaseReader();
            break;
        }
        milliseconds slice = OStreamSocket::FOREVER;
        if (timeout.count() > 0 && (slice = remaining()).count() <= 0) {
            releaseReader();
            timedOut = true;
            break;
        }
        // Holding the read side until our own reply comes, filing the
        // others' replies as they come: each of them is woken once, and the
        // read side is not handed around for every packet.
        const Read got = readPacket(slice, nullptr);
        if (got == Read::FILED && !waiter->answered.load(std::memory_order_acquire))
            continue;
        releaseReader();
        if (got == Read::NOTHING) {
            // The time passed, or a hand-over or close stopped the reading.
            timedOut = timeout.count() > 0 && remaining().count() <= 0;
        }
        break; // the waiter has its reply or is marked lost, or reading ended
    }
    std::unique_lock lock(m_replyMutex);
    if (timedOut)
        ; // the reply did not come in time
    else if (timeout.count() > 0)
        waiter->wake.wait_until(lock, deadline, answered);
    else
        waiter->wake.wait(lock, answered);
    if (!waiter->reply) {
        auto it = m_waiters.find(id);
        if (it != m_waiters.end() && it->second == waiter)
            m_waiters.erase(it);
        return false;
    }
    return true;
}

int OConnectionBroker::putRequest(ORequest& request)
{
    if (!isConnected())
        return 0;
    const uint32_t flags = request.getFlags();
    if (flags & (TARVO_FLAG_ONEWAY | TARVO_FLAG_REPLY)) {
        const bool sent = m_channel->putRequest(request);
        releaseIfDelegated();
        return sent ? 1 : 0;
    }
    if (m_delegated.load())
        return 0; // no receive thread is left to bring a reply
    const uint32_t id = request.getId();
    const auto waiter = std::make_shared<Waiter>();
    for (int retries = 0;; ++retries) {
        {
            std::lock_guard lock(m_replyMutex);
            if (m_lost)
                return 0;
            m_waiters[id] = waiter;
        }
        if (!m_channel->putRequest(request) || !waitForReply(id, waiter)) {
            std::lock_guard lock(m_replyMutex);
            auto it = m_waiters.find(id);
            if (it != m_waiters.end() && it->second == waiter)
                m_waiters.erase(it);
            return 0;
        }
        std::unique_ptr<ORequest> reply;
        {
            std::lock_guard lock(m_replyMutex);
            reply = std::move(waiter->reply);
            waiter->answered.store(false);
        }
        if ((reply->getFlags() & TARVO_FLAG_RETRY) && retries < MAX_RETRIES)
            continue; // the callee handed its connection over: ask again
        if (reply->getFlags() & (ORequest::FLAG_ERROR | TARVO_FLAG_RETRY))
            return 0;
        request.setArgumentBuffer(reply->argumentBuffer());
        return 1;
    }
}

int OConnectionBroker::createInstance(const char* name, const UIK& uik, XInterfaceIfc& out)
{
    OTarvoServer* server;
    {
        std::lock_guard lock(m_ownerMutex);
        server = m_server;
    }
    return server ? server->createInstance(name, uik, out) : 1;
}

// --------------------------------------------------------------- dispatching

int OConnectionBroker::dispatch(int wait)
{
    if (!isConnected())
        return 0;
    if (wait)
        m_queueSemaphore.acquire();
    else if (!m_queueSemaphore.tryAcquire())
        return 0;
    std::unique_ptr<ORequest> call;
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queue.empty())
            return 0; // woken for a lost connection
        call = std::move(m_queue.front());
        m_queue.pop_front();
    }
    call->execute();
    return 1;
}

int OConnectionBroker::dispatchAll(int wait)
{
    if (!isConnected())
        return 0;
    if (wait) {
        m_queueSemaphore.acquire();
    } else if (!m_queueSemaphore.tryAcquire()) {
        m_channel->condition().set();
        return 0;
    }
    std::deque<std::unique_ptr<ORequest>> calls;
    {
        std::lock_guard lock(m_queueMutex);
        calls.swap(m_queue);
    }
    // The calls run without a lock, so one of them may itself call the peer
    // and receive its reply. Each call beyond the first gives back the counts
    // its arrival added.
    for (size_t i = 0; i < calls.size(); ++i) {
        if (i > 0 && m_queueSemaphore.tryAcquire()) {
            std::lock_guard owner(m_ownerMutex);
            if (m_environmentSemaphore)
                m_environmentSemaphore->tryAcquire();
        }
        calls[i]->execute();
        calls[i].reset();
    }
    m_channel->condition().set();
    return calls.empty() ? 0 : 1;
}

int OConnectionBroker::readForDispatch(std::chrono::milliseconds slice)
{
    if (!isConnected() || !takeReader())
        return -1;
    size_t calls = 0;
    const Read got = readPacket(slice, &calls);
    releaseReader();
    if (got == Read::LOST)
        return -1; // the loss released a count for the dispatcher
    return calls > 0 ? 1 : 0;
}

int OConnectionBroker::isRequestPending()
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.empty() ? 0 : 1;
}

int OConnectionBroker::emptyRequestQueue()
{
    std::deque<std::unique_ptr<ORequest>> calls;
    {
        std::lock_guard lock(m_queueMutex);
        calls.swap(m_queue);
        while (m_queueSemaphore.tryAcquire()) {
        }
    }
    int executed = 0;
    for (auto& call : calls) {
        if (call->getFlags() & TARVO_FLAG_ONEWAY) {
            call->execute();
            executed = 1;
        }
    }
    return executed;
}

// ----------------------------------------------------------------- hand-over

int OConnectionBroker::setConnectionDelegated()
{
    if (!m_interruptible || m_wake[0] < 0 || !isConnected() || m_delegated.load())
        return 0;
    stopReceiving();
    if (!m_channel->isConnected())
        return 0; // the connection ended meanwhile
    QK_ASSERT(!m_channel->hasBufferedInput(), "OConnectionBroker::setConnectionDelegated",
              "invariant 5: the socket is left at a frame boundary");
    m_delegated.store(true);
    return 1;
}

void OConnectionBroker::cancelDelegation()
{
    if (m_delegated.exchange(false) && m_channel->isConnected()) {
        {
            std::lock_guard lock(m_readerMutex);
            m_readStopped = false;
        }
        startReceiving();
    }
}

// --------------------------------------------------------------------- end

void OConnectionBroker::close()
{
    if (m_closed.exchange(true))
        return;
    if (m_delegated.load()) {
        stopReceiving();
        m_channel->releaseConnection();
    } else {
        // The terminate frame, then a shutdown that ends our blocked read
        // (the peer may never close its side).
        m_channel->terminateTransport();
        m_channel->disconnect();
        stopReceiving();
    }
    QK_ASSERT(!m_thread.isRunning(), "OConnectionBroker::close",
              "invariant 4: the receive thread has ended");
    failWaiters();
    {
        std::lock_guard lock(m_replyMutex);
        QK_ASSERT(m_lost && m_waiters.empty(), "OConnectionBroker::close",
                  "invariant 4: no waiter is left");
    }
    emptyRequestQueue();
    {
        std::lock_guard owner(m_ownerMutex);
        if (m_environmentSemaphore)
            m_environmentSemaphore->release();
        m_environmentSemaphore = nullptr;
        m_server = nullptr;
    }
    m_queueSemaphore.release(); // a dispatcher still blocked here wakes
    OContextTable::instance().releaseBrokerContexts(this);
}

} // namespace qk::remote
