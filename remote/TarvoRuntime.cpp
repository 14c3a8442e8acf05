// The environment, listener, server, dispatch, factory and block-mode
// functions of the C interface.
//
// Transport seam: these families forward to OEnvironment (servers,
// factories, dispatch), OBroker (listener) and the servers' connections,
// which arrive with the transport. Until then no environment or listener can
// be made - TARVO_initialize and TARVO_createBroker answer null - so every
// other function here only ever sees null handles and answers its guard
// value. Each body names the operation it forwards to; the guard lines stay
// as they are when the forwarding is filled in. Results follow the guard
// rule: 0 or null for a null handle, with the exceptions marked.
#include "remote/Tarvo.h"

extern "C" {

// -------------------------------------------------------------------- runtime

OEnvironment* TARVO_initialize(uint32_t /*flags*/)
{
    return nullptr; // seam: new OEnvironment(flags)
}

int TARVO_destroy(OEnvironment* environment)
{
    if (!environment)
        return 1; // exception to the guard rule: a null handle answers 1
    return 1;     // seam: delete environment
}

int TARVO_authenticate(OEnvironment* environment, const char* /*user*/, const char* /*password*/)
{
    if (!environment)
        return 0;
    return 0; // seam: environment->authenticate(user, password)
}

// ------------------------------------------------------------------- listener

OBroker* TARVO_createBroker(OEnvironment* environment, const char* /*url*/, uint32_t /*flags*/)
{
    if (!environment)
        return nullptr;
    return nullptr; // seam: new OBroker(*environment, OUrl(url), flags)
}

OEnvironment* TARVO_waitForRequest(void* /*ignored*/, OBroker* broker, uint32_t /*ignored2*/)
{
    if (!broker)
        return nullptr;
    return nullptr; // seam: broker->waitForConnect(0)
}

int TARVO_destroyBroker(void* /*ignored*/, OBroker* broker)
{
    if (!broker)
        return 0;
    return 1; // seam: delete broker
}

// -------------------------------------------------------------------- servers

OTarvoServer* TARVO_registerServer(OEnvironment* environment, const char* url)
{
    if (!environment || !url)
        return nullptr;
    return nullptr; // seam: environment->registerServer(url)
}

OTarvoServer* TARVO_registerSelfAsServer(OEnvironment* environment)
{
    if (!environment)
        return nullptr;
    return nullptr; // seam: environment->registerSelfAsServer()
}

int TARVO_deregisterServer(OEnvironment* environment, OTarvoServer* server)
{
    if (!environment || !server)
        return 0;
    return 0; // seam: environment->deregisterServer(server)
}

int TARVO_registerServerMapping(OEnvironment* /*environment*/, const char* /*name*/,
                                OTarvoServer* /*server*/)
{
    return 0; // accepted and without effect, for every argument
}

int TARVO_hasAnyConnection(OEnvironment* environment)
{
    if (!environment)
        return 0;
    return 0; // seam: environment->isAnyServerConnected()
}

const char* TARVO_getLocalHostName(OEnvironment* environment)
{
    if (!environment)
        return nullptr;
    return nullptr; // seam: environment->getLocalHostName()
}

void* TARVO_getSocket(OEnvironment* environment)
{
    if (!environment)
        return nullptr;
    return nullptr; // seam: environment->getSocket()
}

// ------------------------------------------------------- dispatch and waiting

int TARVO_dispatch(OEnvironment* environment, int /*wait*/)
{
    if (!environment)
        return 0;
    return 0; // seam: environment->dispatch(wait)
}

int TARVO_isRequestPending(OEnvironment* environment)
{
    if (!environment)
        return 0;
    return 0; // seam: environment->isRequestPending()
}

int TARVO_waitForPendingRequest(OEnvironment* environment, int /*wait*/)
{
    if (!environment)
        return 0;
    return 0; // seam: environment->waitForPendingRequest(wait)
}

// ------------------------------------------------------ factories and objects

int TARVO_registerFactory(OEnvironment* environment, const char* name, XFactoryIfc* factory,
                          OTarvoServer* server)
{
    if (!environment || !name || !factory || !server)
        return 0;
    return 0; // seam: environment->registerFactory(name, factory, *server)
}

int TARVO_deregisterFactory(OEnvironment* environment, const char* name, OTarvoServer* server)
{
    if (!environment || !name || !server)
        return 0;
    return 0; // seam: environment->deregisterFactory(name, *server); 0 in every case
}

int TARVO_createObject(OEnvironment* environment, OTarvoServer* /*server*/, const char* name,
                       const UIK* uik, XInterfaceIfc* out)
{
    if (!environment || !name || !uik || !out)
        return 0;
    return 0; // seam: environment->createInstance(name, server, *uik, *out)
}

// ----------------------------------------------------------------- block mode

void TARVO_enterBlockMode(OEnvironment* environment, OTarvoServer* /*server*/, uint32_t /*ignored*/)
{
    if (!environment)
        return;
    // seam: environment->enterBlockMode(server, 0)
}

void TARVO_leaveBlockMode(OEnvironment* environment, OTarvoServer* /*server*/)
{
    if (!environment)
        return;
    // seam: environment->leaveBlockMode(server)
}

void TARVO_flushBlock(OEnvironment* environment, OTarvoServer* /*server*/)
{
    if (!environment)
        return;
    // seam: environment->flushBlock(server)
}

} // extern "C"
