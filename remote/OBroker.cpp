// OBroker: the listener over the platform acceptor, the hello thread, and
// the inherited socket.
#include "remote/OBroker.h"

#include "platform/os/OAcceptor.h"
#include "platform/os/OInetSocketAddr.h"
#include "platform/os/OStartupInfo.h"
#include "platform/tools/Assert.h"
#include "remote/OChannel.h"
#include "remote/OEnvironment.h"
#include "remote/OListenerLimits.h"
#include "remote/OTarvoSettings.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qk::remote {

// A socket whose hello has not come in full yet.
struct OBroker::Greeting {
    // Acceptance number from the handler; fileReady files the finished socket under it.
    uint64_t sequence = 0;
    OStreamSocket socket;
    std::shared_ptr<OConnectionAccount> account;
    // Steady-clock time by which the whole hello must have arrived, set in greet from
    // m_helloTimeout.
    std::chrono::steady_clock::time_point deadline;
    uint8_t hello[OChannel::HELLO_SIZE] = {};
    // Hello bytes received so far; reads continue at hello + got until it reaches HELLO_SIZE.
    uint32_t got = 0;
};

// One handler per accepted connection, numbered in order of acceptance, run
// on the accept thread: it passes the socket to the hello thread and returns
// at once.
class OBroker::OAcceptHandlerFactory final : public IAcceptHandlerFactory {
public:
    explicit OAcceptHandlerFactory(OBroker& broker) : m_broker(broker) {}

    // Each handler gets the next number, so sockets are numbered in the order the accept thread
    // takes them.
    IAcceptHandler* createHandler() override { return new Handler(m_broker, m_next++); }
    void destroyHandler(IAcceptHandler* handler) override { delete handler; }

private:
    class Handler final : public IAcceptHandler {
    public:
        Handler(OBroker& broker, uint64_t sequence) : m_broker(broker), m_sequence(sequence) {}
        int onConnection(OStreamSocket& socket, const OSocketAddr&) override
        {
            m_broker.greet(m_sequence, std::move(socket));
            return 0;
        }

    private:
        OBroker& m_broker;
        uint64_t m_sequence;
    };

    OBroker& m_broker;
    uint64_t m_next = 0; // used on the accept thread only
};

// With FLAG_INHERITED_SOCKET only the inherited socket is taken, with no acceptor or hello thread.
// Any early return leaves m_acceptor empty, so getPort answers 0 and waitForConnect answers null.
OBroker::OBroker(const OEnvironment& environment, const OUrl& url, uint32_t flags)
    : m_environment(environment), m_url(url)
{
    if (flags & FLAG_INHERITED_SOCKET) {
        m_hasInherited = OStartupInfo::acceptIOResource(m_inheritedSocket);
        return;
    }
    if (*m_url.getService())
        m_port = m_url.getPort();
    OSocketAddr address;
    // An empty node listens on loopback only; otherwise the first resolved address is used.
    if (!*m_url.getNode()) {
        address = OInetSocketAddr::loopback(uint16_t(m_port));
    } else {
        const auto found = OInetSocketAddr::resolve(m_url.getNode(), uint16_t(m_port), true);
        if (!found.empty())
            address = found.front();
    }
    if (!address.isValid() || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    const OTarvoSettings settings = OTarvoSettings::current();
    m_helloTimeout = settings.acceptHelloTimeout;
    // Pending bytes are raised to at least the largest frame, so one full frame always fits the
    // limit.
    m_limits = std::make_shared<OListenerLimits>(
        settings.maxConnections,
        std::max<uint64_t>(settings.maxPendingBytes, settings.maxFrameSize));
    try {
        // The hello thread starts before the acceptor exists, so the wake pipe has a reader before
        // greet can write to it.
        m_helloThread = std::thread([this] { helloLoop(); });
    } catch (...) {
        return;
    }
    m_factory = std::make_unique<OAcceptHandlerFactory>(*this);
    m_acceptor = std::make_unique<OAcceptor>(*m_factory, address);
    if (!m_acceptor->acceptConnections(1, OAcceptor::Handlers::ACCEPT_THREAD))
        m_acceptor.reset();
}

// Stopping under the lock ends waitForConnect's wait and makes greet and fileReady drop what they
// hold. The wake byte lets a blocked poll return, so helloLoop sees m_stopping and the join can
// finish.
OBroker::~OBroker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_acceptor)
        m_acceptor->stop();
    if (m_helloThread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t w = ::write(m_wake[1], &byte, 1);
        m_helloThread.join();
    }
    for (int& fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

uint16_t OBroker::getPort() const
{
    return m_acceptor ? m_acceptor->getLocalAddr().getPort() : 0;
}

void OBroker::greet(uint64_t sequence, OStreamSocket socket)
{
    Greeting g;
    g.sequence = sequence;
    // Admission is counted per connection against the limits; without an account the socket goes
    // out of scope and closes.
    g.account = m_limits->admit(socket.fd());
    if (!g.account)
        return; // no descriptor left: the socket closes
    g.socket = std::move(socket);
    g.deadline = std::chrono::steady_clock::now() + m_helloTimeout;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_incoming.push_back(std::move(g));
    }
    // The byte is written after the lock is released; it wakes poll so the new socket joins the
    // polled set.
    const char byte = 0;
    [[maybe_unused]] const ssize_t w = ::write(m_wake[1], &byte, 1);
}

// Runs on the hello thread only, so `waiting` needs no lock. Slot 0 of `polled` is the wake pipe
// and slot i + 1 belongs to waiting[i], so the order of both must match.
void OBroker::helloLoop()
{
    using clock = std::chrono::steady_clock;
    std::vector<Greeting> waiting;
    std::vector<pollfd> polled;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            for (Greeting& g : m_incoming)
                waiting.push_back(std::move(g));
            m_incoming.clear();
        }
        polled.assign(1, pollfd{m_wake[0], POLLIN, 0});
        auto next = clock::time_point::max();
        for (const Greeting& g : waiting) {
            polled.push_back(pollfd{g.socket.fd(), POLLIN, 0});
            next = std::min(next, g.deadline);
        }
        int timeout = -1;
        if (next != clock::time_point::max()) {
            // Rounded up so poll does not wake just before a deadline and spin: 1.2 ms left gives
            // a 2 ms wait. A passed deadline gives 0, and no waiting socket gives -1 (no limit).
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - clock::now());
            timeout = int(std::max<int64_t>(left.count(), 0));
        }
        // EINTR goes round again; any other poll failure ends the thread.
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            return;
        if (polled[0].revents) {
            // The pipe is nonblocking, so draining stops once it is empty instead of blocking.
            char drain[64];
            while (::read(m_wake[0], drain, sizeof drain) > 0) {
            }
        }
        const auto now = clock::now();
        size_t kept = 0;
        for (size_t i = 0; i < waiting.size(); ++i) {
            Greeting& g = waiting[i];
            bool done = false;
            if (polled[i + 1].revents) {
                const long r = g.socket.readNoWait(g.hello + g.got, OChannel::HELLO_SIZE - g.got);
                if (r > 0)
                    g.got += uint32_t(r);
                else if (r != OStreamSocket::WOULD_BLOCK)
                    done = true; // closed or failed before its hello
                // A socket that finishes its hello is taken out of `waiting` whether or not
                // answerHello succeeds; only a successful answer is filed.
                if (g.got == OChannel::HELLO_SIZE) {
                    done = true;
                    g.account->touch(); // a whole hello: not idle
                    if (OChannel::answerHello(g.socket, g.hello))
                        fileReady(g.sequence, std::move(g.socket), std::move(g.account));
                }
            }
            if (!done && now >= g.deadline)
                done = true; // silent too long: closed
            // Compacts in place and keeps order; the dropped greetings' sockets close when resize
            // destroys them.
            if (!done && i != kept)
                waiting[kept] = std::move(g);
            if (!done)
                ++kept;
        }
        waiting.resize(kept);
    }
}

void OBroker::fileReady(uint64_t sequence, OStreamSocket socket,
                        std::shared_ptr<OConnectionAccount> account)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    QK_ASSERT(socket.isValid() && account, "OBroker::fileReady",
              "a filed socket has its account with the limits (2)");
    // Keyed by acceptance number; the assert holds that no number is filed twice.
    [[maybe_unused]] const bool filed =
        m_ready.emplace(sequence, Ready{std::move(socket), std::move(account)}).second;
    QK_ASSERT(filed, "OBroker::fileReady", "each acceptance number is filed once (1)");
    m_changed.notify_all();
}

// The returned environment is new and belongs to the caller.
OEnvironment* OBroker::waitForConnect(uint32_t /*ignored*/)
{
    if (m_hasInherited) {
        // Handed over with its hello done: served without one, once.
        std::lock_guard lock(m_mutex);
        if (!m_inheritedSocket.isValid())
            return nullptr;
        return new OEnvironment(m_environment, std::move(m_inheritedSocket));
    }
    if (!m_acceptor)
        return nullptr;
    Ready ready;
    {
        std::unique_lock lock(m_mutex);
        // After stopping, ready sockets are still handed out until m_ready is empty; only then is
        // null answered.
        m_changed.wait(lock, [this] { return m_stopping || !m_ready.empty(); });
        if (m_ready.empty())
            return nullptr;
        ready = std::move(m_ready.begin()->second);
        m_ready.erase(m_ready.begin());
    }
    return new OEnvironment(m_environment, std::move(ready.socket), std::move(ready.account));
}

} // namespace qk::remote
