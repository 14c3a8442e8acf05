// The environment, listener, server, dispatch, factory and block-mode
// functions of the C interface: guards over OEnvironment and OBroker.
//
// Results follow the guard rule - 0 or null for a null handle - with the
// exceptions marked. Every body runs under `guarded`, so no exception
// reaches the host.
#include "remote/Tarvo.h"

#include "remote/CApiGuard.h"
#include "remote/OBroker.h"
#include "remote/OEnvironment.h"
#include "remote/OTarvoSelfServer.h"
#include "remote/OTarvoSettings.h"
#include "remote/OUrl.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace qk::remote;

extern "C" {

// -------------------------------------------------------------------- runtime

OEnvironment* TARVO_initialize(uint32_t flags)
{
    // When allocation fails, nothrow new yields null. A constructor that throws leaves the guard's
    // null fallback, so the host sees null either way.
    return guarded<OEnvironment*>(nullptr, [&] { return new (std::nothrow) OEnvironment(flags); });
}

int TARVO_destroy(OEnvironment* environment)
{
    guardedVoid([&] { delete environment; });
    // The result does not tell the host whether the destructor threw, because guardedVoid swallows
    // that.
    return 1; // also for a null handle
}

int TARVO_authenticate(OEnvironment* environment, const char* user, const char* password)
{
    return guarded(0, [&] {
        // All three pointers must be non-null. A null user or password answers 0 without calling
        // authenticate.
        return environment && user && password ? environment->authenticate(user, password) : 0;
    });
}

int TARVO_setReplyTimeout(uint32_t milliseconds)
{
    return guarded(0, [&] {
        // Copying the current settings, changing one field and storing the copy back keeps every
        // other field as it was. For example, 2500 becomes a 2500 ms reply timeout.
        OTarvoSettings settings = OTarvoSettings::current();
        settings.replyTimeout = std::chrono::milliseconds(milliseconds);
        OTarvoSettings::setCurrent(settings);
        return 1;
    });
}

// ------------------------------------------------------------------- listener

OBroker* TARVO_createBroker(OEnvironment* environment, const char* url, uint32_t flags)
{
    return guarded<OBroker*>(nullptr, [&]() -> OBroker* {
        if (!environment)
            return nullptr;
        // A null url is passed as an empty string, so OUrl always gets text. This is a plain new,
        // so an allocation failure throws and the guard answers null.
        return new OBroker(*environment, OUrl(url ? url : ""), flags);
    });
}

OEnvironment* TARVO_waitForRequest(void* /*ignored*/, OBroker* broker, uint32_t /*ignored2*/)
{
    // Only the broker argument is used. A null broker answers null without waiting.
    return guarded<OEnvironment*>(nullptr,
                                  [&] { return broker ? broker->waitForConnect(0) : nullptr; });
}

int TARVO_destroyBroker(void* /*ignored*/, OBroker* broker)
{
    // A null broker is checked outside the guard and answers 0. Any other broker answers 1 even if
    // its destructor threw.
    if (!broker)
        return 0;
    guardedVoid([&] { delete broker; });
    return 1;
}

// -------------------------------------------------------------------- servers

OTarvoServer* TARVO_registerServer(OEnvironment* environment, const char* url)
{
    // Both the environment and the url must be non-null before registerServer runs.
    return guarded<OTarvoServer*>(
        nullptr, [&] { return environment && url ? environment->registerServer(url) : nullptr; });
}

OTarvoServer* TARVO_registerSelfAsServer(OEnvironment* environment)
{
    return guarded<OTarvoServer*>(nullptr, [&]() -> OTarvoServer* {
        return environment ? environment->registerSelfAsServer() : nullptr;
    });
}

int TARVO_deregisterServer(OEnvironment* environment, OTarvoServer* server)
{
    return guarded(
        0, [&] { return environment && server ? environment->deregisterServer(server) : 0; });
}

int TARVO_registerServerMapping(OEnvironment* /*environment*/, const char* /*name*/,
                                OTarvoServer* /*server*/)
{
    return 0; // accepted and without effect, for every argument
}

int TARVO_hasAnyConnection(OEnvironment* environment)
{
    // The environment's answer is passed through unchanged; only a null handle forces 0.
    return guarded(0, [&] { return environment ? environment->isAnyServerConnected() : 0; });
}

const char* TARVO_getLocalHostName(OEnvironment* environment)
{
    // One buffer per calling thread, overwritten by that thread's next call.
    thread_local char buffer[512];
    return guarded<const char*>(nullptr, [&]() -> const char* {
        if (!environment)
            return nullptr;
        // An empty host name is reported as null, not as an empty string.
        const std::string name = environment->getLocalHostName();
        if (name.empty())
            return nullptr;
        // Names longer than the buffer are cut to 511 bytes plus the terminator. For example, a
        // 600-character name comes back as its first 511 characters.
        const size_t n = std::min(name.size(), sizeof buffer - 1);
        std::memcpy(buffer, name.data(), n);
        buffer[n] = '\0';
        return buffer;
    });
}

void* TARVO_getSocket(OEnvironment* environment)
{
    return guarded<void*>(
        nullptr, [&]() -> void* { return environment ? environment->getSocket() : nullptr; });
}

// ------------------------------------------------------- dispatch and waiting

int TARVO_dispatch(OEnvironment* environment, int wait)
{
    // The wait argument is forwarded unchanged.
    return guarded(0, [&] { return environment ? environment->dispatch(wait) : 0; });
}

int TARVO_isRequestPending(OEnvironment* environment)
{
    return guarded(0, [&] { return environment ? environment->isRequestPending() : 0; });
}

int TARVO_waitForPendingRequest(OEnvironment* environment, int wait)
{
    return guarded(0, [&] { return environment ? environment->waitForPendingRequest(wait) : 0; });
}

// ------------------------------------------------------ factories and objects

int TARVO_registerFactory(OEnvironment* environment, const char* name, XFactoryIfc* factory,
                          OTarvoServer* server)
{
    return guarded(0, [&] {
        // All four pointers are required, because the server is passed on by reference and so must
        // not be null.
        if (!environment || !name || !factory || !server)
            return 0;
        return environment->registerFactory(name, factory, *server);
    });
}

int TARVO_deregisterFactory(OEnvironment* environment, const char* name, OTarvoServer* server)
{
    // The deregistration's own outcome is not read, so the return value cannot be used to detect
    // success.
    guardedVoid([&] {
        if (environment && name && server)
            environment->deregisterFactory(name, *server);
    });
    return 0; // in every case
}

int TARVO_createObject(OEnvironment* environment, OTarvoServer* server, const char* name,
                       const UIK* uik, XInterfaceIfc* out)
{
    return guarded(0, [&] {
        // The server is not checked here and may be null, since it is passed on as a pointer. Only
        // the environment, name, uik and out are required.
        if (!environment || !name || !uik || !out)
            return 0;
        return environment->createInstance(name, server, *uik, *out);
    });
}

// ----------------------------------------------------------------- block mode

void TARVO_enterBlockMode(OEnvironment* environment, OTarvoServer* server, uint32_t ignored)
{
    // The server and the last argument are forwarded as given. A null environment makes the call
    // do nothing.
    guardedVoid([&] {
        if (environment)
            environment->enterBlockMode(server, ignored);
    });
}

void TARVO_leaveBlockMode(OEnvironment* environment, OTarvoServer* server)
{
    guardedVoid([&] {
        if (environment)
            environment->leaveBlockMode(server);
    });
}

void TARVO_flushBlock(OEnvironment* environment, OTarvoServer* server)
{
    guardedVoid([&] {
        if (environment)
            environment->flushBlock(server);
    });
}

} // extern "C"
