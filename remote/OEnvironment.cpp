// OEnvironment: servers, factories, the object-creation search and the
// dispatch of received calls (invariants in OEnvironment.h).
//
// Object creation (createInstanceHere), in order:
//   1. a server given: ask it; made or handed over ends the search;
//   2. the factory registered under the name (for the given server, or the
//      first in name order); a released one has its server connected again;
//   3. every other connected server in list order (copied servers of an
//      accepted environment connect on first use);
//   4. the profile (registerServerForObject).
#include "remote/OEnvironment.h"

#include "platform/os/OProcess.h"
#include "platform/os/OSecurity.h"
#include "platform/os/OStreamSocket.h"
#include "platform/os/OThread.h"
#include "platform/tools/Assert.h"
#include "remote/OConnectionBroker.h"
#include "remote/ORepository.h"
#include "remote/OTarvoLocalServer.h"
#include "remote/OTarvoModule.h"
#include "remote/OTarvoRemoteServer.h"
#include "remote/OTarvoSelfServer.h"
#include "remote/OTarvoStringImpl.h"
#include "remote/OUrl.h"
#include "remote/OwnedReference.h"
#include "remote/Tarvo.h"

#include <algorithm>
#include <cstring>

namespace qk::remote {

namespace {

// A holder with its own reference to the factory, asked of the factory
// itself; empty when it declines.
std::shared_ptr<OwnedReference<XFactoryIfc>> holderFor(const XFactoryIfc& factory)
{
    // The holder is made even when the factory declines the query, so callers always get a
    // non-null pointer and use isSet() to see whether a reference was obtained.
    auto holder = std::make_shared<OwnedReference<XFactoryIfc>>();
    const XInterfaceVmt* vmt = baseVmt(factory);
    // A factory without object, vmt or queryInterface gets an empty holder; otherwise
    // queryInterface for UIK_XFactory yields a reference of the holder's own, separate from the
    // caller's.
    if (factory.object && vmt && vmt->queryInterface) {
        XInterfaceIfc asked{};
        if (vmt->queryInterface(factory.object, &UIK_XFactory, &asked) && asked.object) {
            holder->object = asked.object;
            holder->vmt = reinterpret_cast<const XFactoryVmt*>(asked.vmt);
        }
    }
    return holder;
}

} // namespace

OEnvironment::OEnvironment(uint32_t flags) : m_flags(flags) {}

OEnvironment::OEnvironment(const OEnvironment& tmpl, OStreamSocket socket,
                           std::shared_ptr<OConnectionAccount> account)
    : m_flags(tmpl.m_flags), m_accepted(true)
{
    // What the new environment needs is gathered under the template's lock and acted on after it
    // drops, because registering servers and querying factories call out of this environment.
    std::vector<std::pair<std::string, std::shared_ptr<XFactoryHolder>>> factories;
    std::vector<std::string> others;
    bool templateHasSelf = false;
    {
        std::lock_guard lock(tmpl.m_mutex);
        m_security = tmpl.m_security; // programs it starts run as the listener's logon
        templateHasSelf = tmpl.m_self != nullptr;
        for (const auto& [name, entry] : tmpl.m_factories) {
            // Only live factories of the template's self server are copied; factories registered
            // by other servers are not copied.
            if (entry.server == tmpl.m_self && entry.holder && entry.holder->isSet())
                factories.emplace_back(name, entry.holder);
        }
        for (const auto& server : tmpl.m_servers) {
            if (!server->isSelf())
                others.push_back(server->getName());
        }
    }
    // Without a self server in the template, m_self stays null here and the socket is never
    // accepted.
    if (templateHasSelf) {
        OTarvoSelfServer* self = registerSelfAsServer();
        for (auto& [name, holder] : factories) {
            // Each copy queries the factory again, so this environment holds its own reference,
            // released with its own entry.
            auto copy = holderFor(*holder);
            std::lock_guard lock(m_mutex);
            m_factories.emplace(name, FactoryEntry{std::move(copy), self});
        }
    }
    for (const std::string& url : others) {
        // Tarvo servers are copied unconnected and marked deferred; any other protocol goes
        // through registerServer, which connects it once now and drops it when that fails.
        if (OUrl(url).getProtocol() == std::string_view("tarvo")) {
            // Connected when first asked: an accepted client does not open
            // connections it never uses.
            auto server =
                appendServer(std::make_unique<OTarvoRemoteServer>(url.c_str(), *this, m_semaphore));
            std::lock_guard lock(m_mutex);
            m_deferred.insert(server.get());
        } else {
            registerServer(url.c_str());
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // checkInvariants expects m_mutex held, hence the lock just for it.
        checkInvariants();
    }
    // The receive thread starts last, so calls from the peer find the servers and factories
    // already in place.
    if (m_self)
        m_self->acceptConnection(std::move(socket), std::move(account));
}

OEnvironment::~OEnvironment()
{
    FactoryMap factories;
    std::vector<std::shared_ptr<OTarvoServer>> servers;
    {
        // Everything is moved out under the lock and released after it drops, since releasing
        // factories and ending connections call out of the environment.
        std::lock_guard lock(m_mutex);
        factories.swap(m_factories);
        servers.swap(m_servers);
        m_self = nullptr;
        m_deferred.clear();
    }
#ifdef QK_ENABLE_ASSERTS
    for (const auto& s : servers)
        QK_ASSERT(s.use_count() == 1, "OEnvironment",
                  "nobody holds a server when its environment goes (2)");
#endif
    // Factories go before servers, so each factory's release runs while the server it came from
    // still exists.
    factories.clear(); // releases the factories
    servers.clear();   // ends the connections
}

int OEnvironment::authenticate(const char* user, const char* password)
{
    {
        std::lock_guard lock(m_mutex);
        // Cleared first: a refused logon leaves no logon at all, not the previous one.
        m_security.reset(); // the previous logon goes whatever the outcome
    }
    // The logon itself runs without the lock held.
    auto security = std::make_shared<OSecurity>();
    if (!security->logonUser(user, password))
        return 0;
    std::lock_guard lock(m_mutex);
    m_security = std::move(security);
    return 1;
}

std::shared_ptr<const OSecurity> OEnvironment::getSecurity() const
{
    std::lock_guard lock(m_mutex);
    return m_security;
}

std::shared_ptr<OTarvoServer> OEnvironment::appendServer(std::unique_ptr<OTarvoServer> server)
{
    // Servers are held shared so findServer and serversSnapshot can keep one alive while it is
    // used outside the lock.
    std::shared_ptr<OTarvoServer> shared(std::move(server));
    std::lock_guard lock(m_mutex);
    m_servers.push_back(shared);
    return shared;
}

std::shared_ptr<OTarvoServer> OEnvironment::findServer(const OTarvoServer* server) const
{
    std::lock_guard lock(m_mutex);
    // Lookup is by address; a pointer not in the list, including one already deregistered, gives
    // null.
    for (const auto& s : m_servers) {
        if (s.get() == server)
            return s;
    }
    return nullptr;
}

std::vector<std::shared_ptr<OTarvoServer>> OEnvironment::serversSnapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_servers;
}

OTarvoSelfServer* OEnvironment::registerSelfAsServer()
{
    std::lock_guard lock(m_mutex);
    // One self server per environment: a second call answers null and changes nothing.
    if (m_self)
        return nullptr;
    auto self = std::make_unique<OTarvoSelfServer>(*this, m_semaphore);
    m_self = self.get();
    m_servers.emplace_back(std::move(self));
    return m_self;
}

OTarvoServer* OEnvironment::registerServer(const char* url)
{
    if (!url)
        return nullptr;
    const std::string protocol = OUrl(url).getProtocol();
    std::unique_ptr<OTarvoServer> made;
    // Unknown protocols answer null before anything is added.
    if (protocol == "tarvo")
        made = std::make_unique<OTarvoRemoteServer>(url, *this, m_semaphore);
    else if (protocol == "exe")
        made = std::make_unique<OTarvoLocalServer>(url, *this);
    else if (protocol == "dll")
        made = std::make_unique<OTarvoModule>(url, *this);
    else
        return nullptr;
    // The server is appended before connecting; a failed connect removes it again through
    // deregisterServer.
    const std::shared_ptr<OTarvoServer> server = appendServer(std::move(made));
    if (!server->connect()) {
        deregisterServer(server.get());
        return nullptr;
    }
    // A reachable server is left disconnected: disconnectServer releases its factory entries, and
    // createInstanceHere connects it again when a released entry of it is asked for.
    disconnectServer(server.get());
    return server.get();
}

int OEnvironment::deregisterServer(OTarvoServer* server)
{
    if (!server)
        return 0;
    std::shared_ptr<OTarvoServer> gone;
    std::vector<std::shared_ptr<XFactoryHolder>> holders;
    {
        std::lock_guard lock(m_mutex);
        // The server's factory entries leave the map here; their holders and the server itself are
        // destroyed only after the lock drops, holders first.
        if (server == m_self)
            m_self = nullptr;
        for (auto it = m_factories.begin(); it != m_factories.end();) {
            if (it->second.server == server) {
                holders.push_back(std::move(it->second.holder));
                it = m_factories.erase(it);
            } else {
                ++it;
            }
        }
        auto it = std::find_if(m_servers.begin(), m_servers.end(),
                               [&](const auto& s) { return s.get() == server; });
        if (it == m_servers.end())
            return 0;
        gone = std::move(*it);
        m_servers.erase(it);
        m_deferred.erase(server);
        checkInvariants();
    }
    holders.clear();
    gone.reset();
    return 1;
}

OEnvironment::FactoryMap::iterator OEnvironment::findFactory(const std::string& name,
                                                             const OTarvoServer* server)
{
    // std::multimap keeps entries with equal names in insertion order, so with a null server the
    // earliest registered entry under the name is chosen.
    auto [first, last] = m_factories.equal_range(name);
    for (auto it = first; it != last; ++it) {
        if (!server || it->second.server == server)
            return it;
    }
    return m_factories.end();
}

int OEnvironment::registerFactory(const char* name, XFactoryIfc* factory, OTarvoServer& server)
{
    if (!name || !factory)
        return 0;
    // The factory is queried before the lock is taken, keeping to the rule that no factory is
    // asked under m_mutex.
    auto holder = holderFor(*factory);
    std::lock_guard lock(m_mutex);
    auto it = findFactory(name, &server);
    // Example: server S registering name X first adds a live entry (1); a repeat while it is live
    // answers 0; after disconnectServer(S) released it, a repeat refills the holder and answers 1.
    if (it == m_factories.end()) {
        m_factories.emplace(name, FactoryEntry{std::move(holder), &server});
        checkInvariants();
        return 1;
    }
    if (!it->second.holder) {
        it->second.holder = std::move(holder);
        return 1;
    }
    return 0; // the new holder goes, releasing its reference
}

int OEnvironment::deregisterFactory(const char* name, OTarvoServer& server)
{
    if (!name)
        return 0;
    // Declared before the lock, gone is destroyed after the lock is released, so the factory's
    // release runs outside m_mutex.
    std::shared_ptr<XFactoryHolder> gone;
    std::lock_guard lock(m_mutex);
    auto it = findFactory(name, &server);
    if (it != m_factories.end()) {
        gone = std::move(it->second.holder);
        m_factories.erase(it);
    }
    return 0;
}

void OEnvironment::checkInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    const auto registered = [this](const OTarvoServer* s) {
        return std::any_of(m_servers.begin(), m_servers.end(),
                           [s](const auto& held) { return held.get() == s; });
    };
    for (const auto& [name, entry] : m_factories)
        QK_ASSERT(entry.server && registered(entry.server), "OEnvironment",
                  "a factory entry's server is one of the environment's (1)");
    QK_ASSERT(!m_self || registered(m_self), "OEnvironment",
              "the self server is one of the environment's (1)");
    for (const OTarvoServer* s : m_deferred)
        QK_ASSERT(registered(s), "OEnvironment",
                  "a deferred server is one of the environment's (1)");
#endif
}

int OEnvironment::createInstance(const char* name, OTarvoServer* server, const UIK& uik,
                                 XInterfaceIfc& out)
{
    // HANDED_OVER counts as success here, like CREATED.
    return createInstanceHere(name, server, uik, out) != OTarvoServer::NOT_HERE ? 1 : 0;
}

int OEnvironment::createInstanceHere(const char* name, OTarvoServer* server, const UIK& uik,
                                     XInterfaceIfc& out)
{
    if (!name)
        return OTarvoServer::NOT_HERE;
    std::shared_ptr<OTarvoServer> given;
    // An unknown server pointer ends the search at once; a known one answering NOT_HERE leads on
    // to its own registered factory.
    if (server) {
        given = findServer(server);
        if (!given)
            return OTarvoServer::NOT_HERE;
        const int r = given->createInstance(name, uik, out);
        if (r != OTarvoServer::NOT_HERE)
            return r;
    }

    // The factory registered under the name.
    std::shared_ptr<XFactoryHolder> holder;
    std::shared_ptr<OTarvoServer> owner;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        // With a server given only its entries match, without one the earliest under the name;
        // owner is taken under the same lock so that server stays alive afterwards.
        auto it = findFactory(name, server);
        if (it != m_factories.end()) {
            found = true;
            holder = it->second.holder;
            owner = findServer(it->second.server);
        }
    }
    // A released entry: the owner connects outside the lock, then the entry is looked up again
    // because the map may have changed meanwhile.
    if (found && !holder && owner) {
        owner->connect(); // a released factory: its server comes back first
        std::lock_guard lock(m_mutex);
        auto it = findFactory(name, server);
        if (it != m_factories.end())
            holder = it->second.holder;
    }
    if (holder && holder->isSet() && holder->vmt->instancedObject) {
        // The name reaches the factory as a string handle living on this stack frame, valid only
        // for the call; a failed copy ends the search.
        OTarvoStringImpl nameHandle;
        if (!nameHandle.setCopy(name))
            return OTarvoServer::NOT_HERE;
        OTarvoString handle = &nameHandle;
        // No outer object: the factory gets an empty reference for it.
        XInterfaceIfc noReference{};
        const int made =
            holder->vmt->instancedObject(holder->object, &handle, &noReference, &uik, &out);
        return made ? OTarvoServer::CREATED : OTarvoServer::NOT_HERE;
    }
    // An entry exists but stayed released, is empty or lacks instancedObject: the search stops
    // here and other servers are not tried.
    if (found)
        return OTarvoServer::NOT_HERE; // a factory that stayed released

    // Every other server, in list order.
    for (const std::shared_ptr<OTarvoServer>& s : serversSnapshot()) {
        // The self server is skipped in this round.
        if (s->isSelf())
            continue;
        bool deferred;
        {
            std::lock_guard lock(m_mutex);
            // Taking the server out of m_deferred under the lock lets exactly one thread connect a
            // copied server on first use.
            deferred = m_deferred.erase(s.get()) > 0;
        }
        if (deferred)
            s->connect();
        if (!s->isConnected())
            continue;
        const int r = s->createInstance(name, uik, out);
        if (r != OTarvoServer::NOT_HERE)
            return r;
    }

    // The profile.
    OTarvoServer* found2 = registerServerForObject(name);
    const std::shared_ptr<OTarvoServer> profiled = findServer(found2);
    return profiled ? profiled->createInstance(name, uik, out) : OTarvoServer::NOT_HERE;
}

OTarvoServer* OEnvironment::registerServerForObject(const char* name)
{
    const ORepository repository;
    std::string url;
    if (!repository.getUrl(name, url))
        return nullptr;
    // A server already made for that URL serves again: each request does not
    // open a connection of its own.
    for (const auto& s : serversSnapshot()) {
        // An existing non-self server with the same URL is reused: a tarvo one only while
        // connected, others connected or not.
        if (s->getName() == url && !s->isSelf() &&
            (s->isConnected() || OUrl(url).getProtocol() != std::string_view("tarvo")))
            return s.get();
    }
    if (OTarvoServer* server = registerServer(url.c_str()))
        return server;
    // Nobody answered at the URL: the profile's program is started detached and registration is
    // retried after each wait.
    std::string program;
    if (!repository.getExecutable(name, program))
        return nullptr;
    int timeout = 1;
    int retries = 0;
    repository.getNumOfRetry(name, retries);
    repository.getStartupTimeout(name, timeout);
    OProcess process(program);
    if (!process.execute(OProcess::OPTION_DETACHED))
        return nullptr;
    // Example: retries 2 and timeout 5 give three rounds, each a wait of 5 then a registerServer;
    // negative values count as 0, so at least one round runs.
    for (int attempt = 0; attempt <= std::max(retries, 0); ++attempt) {
        OThread::wait(uint32_t(std::max(timeout, 0)), 0);
        if (OTarvoServer* server = registerServer(url.c_str()))
            return server;
    }
    return nullptr;
}

void OEnvironment::disconnectServer(OTarvoServer* server)
{
    // A server not in the list is ignored.
    const std::shared_ptr<OTarvoServer> s = findServer(server);
    if (!s)
        return;
    std::vector<std::shared_ptr<XFactoryHolder>> released;
    {
        // Entries stay in the map with null holders (released); the holders are destroyed after
        // the lock drops and before the server disconnects.
        std::lock_guard lock(m_mutex);
        for (auto& [name, entry] : m_factories) {
            if (entry.server == server && entry.holder)
                released.push_back(std::move(entry.holder));
        }
    }
    released.clear();
    s->disconnect();
}

void OEnvironment::disconnectServers()
{
    for (const auto& s : serversSnapshot()) {
        if (s->isDisconnectAble() && !s->isConnected())
            disconnectServer(s.get());
    }
}

int OEnvironment::dispatch(int wait)
{
    // Without a connection no call can arrive, so neither branch waits.
    if (!isAnyServerConnected())
        return 0;
    // Waiting takes one count from the semaphore; not waiting takes one only when present, else
    // answers 0.
    if (wait)
        takeCallCount();
    else if (!m_semaphore.tryAcquire())
        return 0;
    for (const auto& s : serversSnapshot()) {
        // The first server with a pending request runs one call or all of them, per
        // FLAG_DISPATCH_ONE.
        if (s->isRequestPending())
            return (m_flags & FLAG_DISPATCH_ONE) ? s->dispatch(wait) : s->dispatchAll(wait);
    }
    return 0;
}

void OEnvironment::takeCallCount()
{
    // The loop ends once a count is this thread's; between read slices the semaphore is tried
    // again, so counts posted by other servers are seen within READ_SLICE.
    while (!m_semaphore.tryAcquire()) {
        // With one connection the waiting dispatcher reads it, so the call
        // is not handed from the receive thread to a sleeping dispatcher.
        std::shared_ptr<OTarvoServer> only;
        int connected = 0;
        for (auto& s : serversSnapshot()) {
            if (s->isConnected() && ++connected == 1)
                only = s;
        }
        // Connections are counted afresh on every pass, since one may connect or drop while this
        // thread waits.
        if (connected != 1) { // none, or several: the receive threads bring the calls
            m_semaphore.acquire();
            return;
        }
        // Positive: a call was read and its count already taken; 0: the slice ran out and the loop
        // retries; negative: reading failed and the thread blocks on the semaphore instead.
        const int read = only->readForDispatch(READ_SLICE);
        if (read > 0)
            return; // the call's count is ours already
        if (read < 0) {
            m_semaphore.acquire();
            return;
        }
    }
}

int OEnvironment::waitForPendingRequest(int wait)
{
    if (!isAnyServerConnected())
        return 0;
    if (wait) {
        // Acquire then release waits for a call without consuming its count, leaving it for
        // dispatch.
        m_semaphore.acquire();
        m_semaphore.release();
        return 1;
    }
    return isRequestPending();
}

int OEnvironment::isRequestPending()
{
    // The same peek without blocking: 1 when a count is there, and it is put back.
    if (!m_semaphore.tryAcquire())
        return 0;
    m_semaphore.release();
    return 1;
}

int OEnvironment::isAnyServerConnected()
{
    // An accepted environment counts only its own connection, ignoring the copied servers.
    if (m_accepted) {
        // The environment of an accepted connection lives for that connection.
        std::lock_guard lock(m_mutex);
        return m_self && m_self->isConnected() ? 1 : 0;
    }
    for (const auto& s : serversSnapshot()) {
        if (s->isConnected())
            return 1;
    }
    return 0;
}

template <typename Op> void OEnvironment::forServers(OTarvoServer* server, Op op)
{
    // A given server no longer registered is skipped; null means every server in the snapshot.
    if (server) {
        if (const auto s = findServer(server))
            op(*s);
        return;
    }
    for (const auto& s : serversSnapshot())
        op(*s);
}

void OEnvironment::enterBlockMode(OTarvoServer* server, uint32_t ignored)
{
    forServers(server, [&](OTarvoServer& s) { s.enterBlockMode(ignored); });
}

void OEnvironment::leaveBlockMode(OTarvoServer* server)
{
    forServers(server, [](OTarvoServer& s) { s.leaveBlockMode(); });
}

void OEnvironment::flushBlock(OTarvoServer* server)
{
    forServers(server, [](OTarvoServer& s) { s.flushBlock(); });
}

std::string OEnvironment::getLocalHostName()
{
    for (const auto& s : serversSnapshot()) {
        // Empty when no server is connected.
        if (s->isConnected())
            return s->getLocalHostName();
    }
    return {};
}

int OEnvironment::setConnectionDelegated()
{
    std::lock_guard lock(m_mutex);
    return m_self ? m_self->setConnectionDelegated() : 0;
}

OStreamSocket* OEnvironment::getSocket()
{
    std::lock_guard lock(m_mutex);
    return m_self ? m_self->getSocket() : nullptr;
}

std::shared_ptr<OConnectionBroker> OEnvironment::getSelfBroker()
{
    std::lock_guard lock(m_mutex);
    return m_self ? m_self->getBroker() : nullptr;
}

} // namespace qk::remote
