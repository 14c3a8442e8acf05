// OTarvoServer: one way of reaching objects - the base of the four server
// kinds an environment keeps.
#pragma once

#include "remote/TarvoTypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace qk::remote {

class OEnvironment;

// The kinds: OTarvoRemoteServer (a "tarvo" URL: a connection to another
// process), OTarvoSelfServer (the accepted connection of a listening
// process), OTarvoLocalServer (an "exe" URL: a program started to take over
// the accepted connection), OTarvoModule (a "dll" URL: never available).
class OTarvoServer {
public:
    // createInstance results.
    enum : int { CREATED = 0, NOT_HERE = 1, HANDED_OVER = 2 };

    OTarvoServer(OEnvironment& environment, std::string name)
        : m_environment(environment), m_name(std::move(name))
    {
    }
    OTarvoServer(const OTarvoServer&) = delete;
    OTarvoServer& operator=(const OTarvoServer&) = delete;
    virtual ~OTarvoServer() = default;

    virtual int acquire() { return ++m_refCount; }
    virtual int release() { return --m_refCount; }
    [[nodiscard]] virtual int isDisconnectAble() const { return m_refCount == 0 ? 1 : 0; }
    [[nodiscard]] virtual int isSelf() const = 0;
    [[nodiscard]] virtual int isConnected() const = 0;
    virtual int connect() = 0;
    virtual int disconnect() = 0;
    virtual void enterBlockMode(uint32_t ignored) = 0;
    virtual void leaveBlockMode() = 0;
    virtual void flushBlock() = 0;
    // The local host name of the connection; "" without one.
    [[nodiscard]] virtual std::string getLocalHostName() const { return {}; }
    virtual int dispatch(int /*wait*/) { return 0; }
    virtual int dispatchAll(int /*wait*/) { return 0; }
    virtual int isRequestPending() { return 0; }
    // Reads the connection on the calling thread for a dispatcher that has
    // no call to run, when no other thread reads it (see OConnectionBroker).
    // 1: a call was queued and one environment count it added is the
    // caller's; 0: nothing for a dispatcher came within `slice`; -1: nothing
    // can be read here now - wait on the environment semaphore instead.
    virtual int readForDispatch(std::chrono::milliseconds /*slice*/) { return -1; }
    // CREATED (out holds one reference), NOT_HERE or HANDED_OVER.
    virtual int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) = 0;

    [[nodiscard]] const std::string& getName() const { return m_name; }

protected:
    std::atomic<int> m_refCount{0};
    OEnvironment& m_environment;
    std::string m_name; // the URL it was registered with; "self" for the self server
};

} // namespace qk::remote
