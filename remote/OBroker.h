// OBroker: the listener of a server process - one new environment per
// accepted connection.
#pragma once

#include "platform/os/OStreamSocket.h"
#include "remote/OUrl.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace qk {
class OAcceptor;
}

namespace qk::remote {

class OEnvironment;

// Two sources of connections:
//   - a TCP port (the URL's service; 8125 when it has none) on the URL's node
//     as bind address - loopback when the node is empty: a listener is
//     reachable from other machines only when its URL names such an address
//     ("tarvo://0.0.0.0:9000");
//   - with flags bit 1, the socket handed over by the parent process
//     (OStartupInfo): served without a hello, one environment in all.
//
// Threads: the acceptor's handler threads read each accepted client's hello
// (within the hello time-out, so a silent client holds nobody up) and file
// the greeted socket as ready, in order of acceptance; the host thread in
// waitForConnect takes one ready socket per call. At most MAX_READY sockets
// wait to be taken; further clients wait in their handler threads, then in
// the kernel's backlog.
//
// Invariants:
//   1. m_ready holds greeted sockets keyed by acceptance number; only
//      waitForConnect removes them (or the destructor).
//   2. Once m_stopping is set no handler blocks: hello waits poll it and the
//      ready wait is woken; the destructor sets it before stopping the
//      acceptor.
class OBroker {
public:
    static constexpr int m_defaultPort = 8125;
    static constexpr size_t MAX_READY = 64;
    static constexpr uint32_t FLAG_INHERITED_SOCKET = 1;

    OBroker(const OEnvironment& environment, const OUrl& url, uint32_t flags);
    OBroker(const OBroker&) = delete;
    OBroker& operator=(const OBroker&) = delete;
    ~OBroker();

    // Blocks until a connection is ready and answers its new environment
    // (owned by the caller); null when the broker has no source of
    // connections (the port could not be bound, nothing was inherited) or
    // its inherited socket was taken already.
    OEnvironment* waitForConnect(uint32_t ignored);

    // The listening port (the bound one when the URL asked for port 0); 0
    // without a TCP listener.
    [[nodiscard]] uint16_t getPort() const;

    // From a handler thread: a greeted socket, by acceptance number. False
    // when the broker is stopping (the socket is dropped).
    bool acceptConnection(uint64_t sequence, OStreamSocket socket);
    [[nodiscard]] bool isStopping() const { return m_stopping.load(); }
    [[nodiscard]] const std::atomic<bool>& stopping() const { return m_stopping; }

private:
    class OAcceptHandlerFactory;

    const OEnvironment& m_environment;
    OUrl m_url;
    int m_port = m_defaultPort;
    OStreamSocket m_inheritedSocket;
    bool m_hasInherited = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<uint64_t, OStreamSocket> m_ready;
    std::atomic<bool> m_stopping{false};

    std::unique_ptr<OAcceptHandlerFactory> m_factory;
    std::unique_ptr<OAcceptor> m_acceptor;
};

} // namespace qk::remote
