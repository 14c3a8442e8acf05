// OBroker: the listener of a server process - one new environment per
// accepted connection.
#pragma once

#include "platform/os/OStreamSocket.h"
#include "remote/OUrl.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qk {
class OAcceptor;
}

namespace qk::remote {

class OConnectionAccount;
class OEnvironment;
class OListenerLimits;

// Two sources of connections:
//   - a TCP port (the URL's service; 8125 when it has none) on the URL's node
//     as bind address - loopback when the node is empty: a listener is
//     reachable from other machines only when its URL names such an address
//     ("tarvo://0.0.0.0:9000");
//   - with flags bit 1, the socket handed over by the parent process
//     (OStartupInfo): served without a hello, one environment in all.
//
// Threads: the acceptor's accept thread only enters each accepted socket
// with the listener's limits (OListenerLimits: connection cap, frame bytes)
// and passes it on; one hello thread reads the hellos of every socket that
// still owes one, in a single poll, each within the accepting hello time-out
// (OTarvoSettings::acceptHelloTimeout), so silent clients hold no thread and
// keep nobody waiting. Greeted sockets are filed as ready, in order of
// acceptance; the host thread in waitForConnect takes one per call.
//
// Once m_stopping is set nothing is filed: the hello thread ends and
// waitForConnect is woken; the destructor sets it before stopping the
// acceptor.
//
// Invariants:
//   1. m_ready holds greeted sockets keyed by acceptance number; only
//      waitForConnect removes them (or the destructor).
//   2. Every socket accepted here has an account with m_limits until its
//      environment's transport goes; the connection cap counts them all,
//      greeted or not.
class OBroker {
public:
    static constexpr int m_defaultPort = 8125;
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
    // The limits of this listener's connections; null without a TCP listener.
    [[nodiscard]] const std::shared_ptr<OListenerLimits>& limits() const { return m_limits; }

private:
    class OAcceptHandlerFactory;
    struct Greeting;
    struct Ready {
        OStreamSocket socket;
        std::shared_ptr<OConnectionAccount> account;
    };

    // From a handler thread: an accepted socket, by acceptance number.
    void greet(uint64_t sequence, OStreamSocket socket);
    void helloLoop();
    void fileReady(uint64_t sequence, OStreamSocket socket,
                   std::shared_ptr<OConnectionAccount> account);

    const OEnvironment& m_environment;
    OUrl m_url;
    int m_port = m_defaultPort;
    OStreamSocket m_inheritedSocket;
    bool m_hasInherited = false;
    std::chrono::milliseconds m_helloTimeout{0};
    std::shared_ptr<OListenerLimits> m_limits;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<uint64_t, Ready> m_ready;
    std::vector<Greeting> m_incoming; // for the hello thread
    std::atomic<bool> m_stopping{false};
    int m_wake[2] = {-1, -1}; // wakes the hello thread
    std::thread m_helloThread;

    std::unique_ptr<OAcceptHandlerFactory> m_factory;
    std::unique_ptr<OAcceptor> m_acceptor;
};

} // namespace qk::remote
