// OEnvironment: the host's unit of remote-object work - its servers, the
// factories that make local objects by name, and the count of received calls
// waiting to run.
#pragma once

#include "platform/os/OSemaphore.h"
#include "remote/TarvoTypes.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace qk {
class OSecurity;
class OStreamSocket;
} // namespace qk

namespace qk::remote {

class OConnectionAccount;
class OConnectionBroker;
class OTarvoSelfServer;
class OTarvoServer;
template <typename Ifc> class OwnedReference;

// Locking: m_mutex (re-entrant) guards the server list, the factory map, the
// self pointer and the deferred set; it is never held while a server or
// factory is asked for an object, a call runs, or a program starts, so a call
// that re-enters the environment or waits for its peer cannot deadlock
// another thread of the host. Servers and factory holders are shared: what
// is being asked stays alive until the question is answered, even when it is
// removed meanwhile.
//
// Dispatching: a waiting dispatcher of an environment with one connection
// reads that connection itself while no other thread does (otherwise it
// waits on the connection for a call or for the read side), so a call that
// arrives runs on the thread that read it; it reads and waits in slices, so a
// count brought by another server is taken within READ_SLICE.
//
// Invariants:
//   1. A factory entry is live (holder set), released (holder null, after
//      disconnectServer) or gone; no entry outlives its server: the server
//      of every entry, the self server and every deferred server are in
//      m_servers.
//   2. m_semaphore counts received calls not yet run (plus wake-ups for
//      lost connections); it outlives every server: when the environment
//      goes, nobody else holds one of its servers.
class OEnvironment {
public:
    // TARVO_initialize flags: dispatch runs one call per invocation.
    static constexpr uint32_t FLAG_DISPATCH_ONE = 1;
    // A dispatcher reading its connection looks at the semaphore this often.
    static constexpr std::chrono::milliseconds READ_SLICE{50};

    explicit OEnvironment(uint32_t flags);
    // For an accepted connection whose hello is done (or that was handed
    // over): the template's flags and its self server's factories; its
    // other servers are copied unconnected and connect when first asked;
    // the connection's receive thread starts.
    // `account`: the listener limits the connection counts against, or null.
    OEnvironment(const OEnvironment& tmpl, OStreamSocket socket,
                 std::shared_ptr<OConnectionAccount> account = nullptr);
    OEnvironment(const OEnvironment&) = delete;
    OEnvironment& operator=(const OEnvironment&) = delete;
    ~OEnvironment();

    // Operating-system logon of a user (OSecurity, PAM): 1 and the logon is
    // kept for starting programs ("exe" servers) as that user; 0 and no
    // logon kept (a previous one is dropped) when it is refused.
    int authenticate(const char* user, const char* password);
    // The kept logon, or null; environments of accepted connections share
    // their listening environment's.
    [[nodiscard]] std::shared_ptr<const OSecurity> getSecurity() const;

    OTarvoSelfServer* registerSelfAsServer();
    OTarvoServer* registerServer(const char* url);
    int deregisterServer(OTarvoServer* server);
    int registerServerMapping(const char*, OTarvoServer*) { return 0; }

    int registerFactory(const char* name, XFactoryIfc* factory, OTarvoServer& server);
    int deregisterFactory(const char* name, OTarvoServer& server);
    // 1 when an object was made (out holds a reference) or the connection was
    // handed to a started program; 0 when nobody could make it.
    int createInstance(const char* name, OTarvoServer* server, const UIK& uik, XInterfaceIfc& out);
    // The same search, answering OTarvoServer::CREATED, NOT_HERE or
    // HANDED_OVER (the self server passes this to its peer).
    int createInstanceHere(const char* name, OTarvoServer* server, const UIK& uik,
                           XInterfaceIfc& out);
    // Finds a server for the service through the profile, starting its
    // program when nobody listens; null when none.
    OTarvoServer* registerServerForObject(const char* name);

    void disconnectServer(OTarvoServer* server);
    void disconnectServers();

    int dispatch(int wait);
    int waitForPendingRequest(int wait);
    int isRequestPending();
    int isAnyServerConnected();

    void enterBlockMode(OTarvoServer* server, uint32_t ignored);
    void leaveBlockMode(OTarvoServer* server);
    void flushBlock(OTarvoServer* server);

    // The local host name of the first connected server's connection.
    std::string getLocalHostName();
    int setConnectionDelegated();
    OStreamSocket* getSocket();
    // The broker of the accepted connection, or null.
    std::shared_ptr<OConnectionBroker> getSelfBroker();

    [[nodiscard]] uint32_t getFlags() const { return m_flags; }

private:
    using XFactoryHolder = OwnedReference<XFactoryIfc>;
    struct FactoryEntry {
        std::shared_ptr<XFactoryHolder> holder; // null: released
        OTarvoServer* server;
    };
    using FactoryMap = std::multimap<std::string, FactoryEntry>;

    std::shared_ptr<OTarvoServer> findServer(const OTarvoServer* server) const;
    FactoryMap::iterator findFactory(const std::string& name, const OTarvoServer* server);
    std::shared_ptr<OTarvoServer> appendServer(std::unique_ptr<OTarvoServer> server);
    std::vector<std::shared_ptr<OTarvoServer>> serversSnapshot() const;
    void takeCallCount();
    // Debug builds: invariant 1; the caller holds m_mutex.
    void checkInvariants() const;
    template <typename Op> void forServers(OTarvoServer* server, Op op);

    uint32_t m_flags;
    OSemaphore m_semaphore;
    mutable std::recursive_mutex m_mutex;
    std::vector<std::shared_ptr<OTarvoServer>> m_servers;
    FactoryMap m_factories;
    OTarvoSelfServer* m_self = nullptr;
    std::set<const OTarvoServer*> m_deferred;    // copied servers not connected yet
    bool m_accepted = false;                     // serves one accepted connection
    std::shared_ptr<const OSecurity> m_security; // under m_mutex; null: no logon
};

} // namespace qk::remote
