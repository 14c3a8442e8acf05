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
    : m_channel(std::move(channel)), m_readSide(m_channel->socket()), m_thread(*this),
      m_interruptible(interruptible), m_server(&server),
      m_environmentSemaphore(&environmentSemaphore)
{
}

OConnectionBroker::~OConnectionBroker()
{
    close();
}

bool OConnectionBroker::startReceiving()
{
    if (!m_readSide.isOpen())
        return false;
    if (m_interruptible)
        m_channel->socket().setReceivePeriod(STOP_PERIOD);
    m_readSide.start();
    return m_thread.create();
}

void OConnectionBroker::stopReceiving()
{
    m_thread.terminate();
    m_readSide.stop();
    m_thread.join();
    m_readSide.finishStop();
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
        const OReadSide::Ready ready = m_readSide.waitForData();
        if (ready == OReadSide::Ready::FAILED) {
            if (!m_thread.schedule())
                return;
            m_channel->disconnect(); // epoll itself failed
            break;
        }
        // A time-out or kick is looked at by the next wait; the wake pipe by
        // schedule().
        if (ready != OReadSide::Ready::SOCKET || !m_readSide.takeFired())
            continue;
        const Read got = readPacket(std::chrono::milliseconds(0), nullptr);
        m_readSide.release(OReadSide::Next::MORE);
        if (got == Read::LOST)
            return; // readPacket reported the loss
    }
    connectionLost();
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
            m_channel->getPacket(packet, m_interruptible ? m_readSide.wakeFd() : -1, timeout);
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
    // Idle dispatchers are woken once for all the calls read here.
    const size_t kept = calls != nullptr && queued > 0 ? 1 : 0;
    if (queued > kept)
        m_readSide.wakeIdle(queued - kept, false);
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
    const size_t kept = keepOne ? 1 : 0;
    if (count) {
        // A block's calls are queued together, before any of them runs.
        std::lock_guard lock(m_queueMutex);
        for (auto& call : calls)
            m_queue.push_back(std::move(call));
        m_queueSemaphore.release(uint32_t(count));
        std::lock_guard owner(m_ownerMutex);
        if (m_environmentSemaphore && count > kept)
            m_environmentSemaphore->release(uint32_t(count - kept));
    }
    return sound ? long(count) : -1;
}

void OConnectionBroker::fileReply(std::unique_ptr<ORequest> reply)
{
    std::shared_ptr<OReplyWaiter> waiter; // kept alive until it is woken
    {
        std::lock_guard lock(m_replyMutex);
        auto it = m_waiters.find(reply->getId());
        if (it == m_waiters.end())
            return; // late, duplicate or forged: nobody waits for it
        waiter = std::move(it->second);
        m_waiters.erase(it);
    }
    waiter->answer(std::move(reply));
}

void OConnectionBroker::failWaiters()
{
    std::unordered_map<uint32_t, std::shared_ptr<OReplyWaiter>> waiters;
    {
        std::lock_guard lock(m_replyMutex);
        if (m_lost)
            return;
        m_lost = true;
        waiters.swap(m_waiters);
    }
    for (auto& [id, waiter] : waiters)
        waiter->answer(nullptr);
}

void OConnectionBroker::connectionLost()
{
    if (m_lostSignalled.exchange(true))
        return; // once, whichever reader saw it
    failWaiters();
    m_readSide.wakeIdle(0, true);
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

bool OConnectionBroker::waitForReply(uint32_t id, const std::shared_ptr<OReplyWaiter>& waiter)
{
    using std::chrono::milliseconds;
    const auto timeout = OTarvoSettings::current().replyTimeout;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto remaining = [&] {
        return std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    };
    const bool forever = timeout.count() <= 0;
    auto answered = [&] { return waiter->isAnswered(); };
    // While nobody else reads, this thread reads the reply itself (and files
    // whatever else comes first); otherwise it follows the reader, which
    // files the reply for us or hands us the read side when it is done.
    bool timedOut = false;
    bool owned = m_readSide.takeOrFollow(waiter);
    bool following = !owned;
    for (;;) {
        if (following) {
            auto woken = [&] { return answered() || waiter->promoted.load(); };
            timedOut = !waiter->waitUntil(woken, deadline, forever);
            owned = m_readSide.leaveFollowers(waiter);
            following = false;
            if (!owned)
                break; // answered, timed out, or reading stopped
        }
        if (answered() || timedOut) {
            m_readSide.release(OReadSide::Next::CALLER_DONE);
            break;
        }
        milliseconds slice = OStreamSocket::FOREVER;
        if (timeout.count() > 0 && (slice = remaining()).count() <= 0) {
            m_readSide.release(OReadSide::Next::CALLER_DONE);
            timedOut = true;
            break;
        }
        // Holding the read side until our own reply comes, filing the
        // others' replies as they come: each of them is woken once, and the
        // read side is not handed around for every packet.
        const Read got = readPacket(slice, nullptr);
        if (got == Read::FILED && !answered())
            continue;
        m_readSide.release(OReadSide::Next::CALLER_DONE);
        if (got == Read::NOTHING) {
            // The time passed, or a hand-over or close stopped the reading.
            timedOut = timeout.count() > 0 && remaining().count() <= 0;
        }
        break; // the waiter has its reply or is marked lost, or reading ended
    }
    if (!timedOut)
        waiter->waitUntil(answered, deadline, forever);
    if (answered() && waiter->reply)
        return true;
    std::lock_guard lock(m_replyMutex);
    auto it = m_waiters.find(id);
    if (it != m_waiters.end() && it->second == waiter)
        m_waiters.erase(it);
    return false;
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
    const auto waiter = std::make_shared<OReplyWaiter>();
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
        std::unique_ptr<ORequest> reply = std::move(waiter->reply);
        QK_ASSERT(reply && reply->getId() == id, "OConnectionBroker::putRequest",
                  "invariant 1: a caller is woken only by the reply with its id");
        waiter->answered.store(false);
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
    runCall(*call);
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
        runCall(*calls[i]);
        calls[i].reset();
    }
    m_channel->condition().set();
    return calls.empty() ? 0 : 1;
}

void OConnectionBroker::runCall(ORequest& call)
{
    m_running.fetch_add(1, std::memory_order_relaxed);
    call.execute();
    m_running.fetch_sub(1, std::memory_order_relaxed);
}

int OConnectionBroker::readForDispatch(std::chrono::milliseconds slice)
{
    if (!isConnected())
        return -1;
    if (!m_readSide.take()) {
        const auto idle = std::make_shared<OReadSide::IdleDispatcher>();
        if (!m_readSide.takeOrIdle(idle)) {
            // A count released before we entered the list woke nobody: take
            // it now rather than after the slice.
            const auto wait = hasEnvironmentCount() ? std::chrono::milliseconds(0) : slice;
            if (!m_readSide.waitWhileIdle(idle, wait))
                return idle->state == OReadSide::IdleDispatcher::STOPPED ? -1 : 0;
        }
    }
    size_t calls = 0;
    const Read got = readPacket(slice, &calls);
    // While calls overlap, another dispatcher takes over the reading now, so
    // the next call finds a reader; a lone caller's next call comes only
    // after this reply, when this thread is back to read it without a
    // wake-up.
    const bool overlap = calls > 1 || m_running.load(std::memory_order_relaxed) > 0;
    m_readSide.release(overlap ? OReadSide::Next::MORE : OReadSide::Next::RETURN);
    if (got == Read::LOST)
        return -1; // the loss released a count for the dispatcher
    return calls > 0 ? 1 : 0;
}

bool OConnectionBroker::hasEnvironmentCount()
{
    std::lock_guard owner(m_ownerMutex);
    return m_environmentSemaphore && m_environmentSemaphore->count() > 0;
}

int OConnectionBroker::isRequestPending()
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.empty() ? 0 : 1;
}

int OConnectionBroker::emptyRequestQueue()
{
    // Nothing queued runs once the connection is being closed: its server
    // (and maybe its environment) is going, and a call's reply could not be
    // sent anyway. The calls are deleted unrun, oneway ones included.
    std::deque<std::unique_ptr<ORequest>> calls;
    {
        std::lock_guard lock(m_queueMutex);
        calls.swap(m_queue);
        while (m_queueSemaphore.tryAcquire()) {
        }
    }
    return calls.empty() ? 0 : 1;
}

// ----------------------------------------------------------------- hand-over

int OConnectionBroker::setConnectionDelegated()
{
    if (!m_interruptible || m_readSide.wakeFd() < 0 || !isConnected() || m_delegated.load())
        return 0;
    stopReceiving();
    if (!m_channel->isConnected())
        return 0; // the connection ended meanwhile
    QK_ASSERT(!m_channel->hasBufferedInput(), "OConnectionBroker::setConnectionDelegated",
              "invariant 3: the socket is left at a frame boundary");
    m_channel->socket().setReceivePeriod(std::chrono::milliseconds(0)); // theirs now
    m_delegated.store(true);
    return 1;
}

void OConnectionBroker::cancelDelegation()
{
    if (m_delegated.exchange(false) && m_channel->isConnected()) {
        m_channel->socket().setReceivePeriod(STOP_PERIOD);
        m_readSide.resume();
        m_thread.create();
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
              "invariant 2: the receive thread has ended");
    failWaiters();
    {
        std::lock_guard lock(m_replyMutex);
        QK_ASSERT(m_lost && m_waiters.empty(), "OConnectionBroker::close",
                  "invariant 2: no waiter is left");
    }
    {
        // The server is forgotten first: a call still running or read late
        // must not ask a server that is being destroyed for an object.
        std::lock_guard owner(m_ownerMutex);
        if (m_environmentSemaphore)
            m_environmentSemaphore->release();
        m_environmentSemaphore = nullptr;
        m_server = nullptr;
    }
    emptyRequestQueue();
    m_queueSemaphore.release(); // a dispatcher still blocked here wakes
    OContextTable::instance().releaseBrokerContexts(this);
}

} // namespace qk::remote
