// OTarvoRemoteServer: the client side of a connection and the remote
// creation request.
//
// The creation request: CREATION_REQUEST (BuiltinInterfaces.h), flags 0.
#include "remote/OTarvoRemoteServer.h"

#include "remote/BuiltinInterfaces.h"
#include "remote/OChannel.h"
#include "remote/OConnectionBroker.h"
#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"
#include "remote/OTarvoStringImpl.h"
#include "remote/OUrl.h"
#include "remote/Tarvo.h"

#include <new>

namespace qk::remote {

OTarvoRemoteServer::OTarvoRemoteServer(const char* url, OEnvironment& environment,
                                       OSemaphore& environmentSemaphore)
    : OChannelServer(environment, url, environmentSemaphore)
{
}

// Returns 1 at once when already connected. Otherwise a broker is installed only after both the
// channel and the broker were made, so a failed attempt leaves the server unconnected and can be
// tried again.
int OTarvoRemoteServer::connect()
{
    if (isConnected())
        return 1;
    auto channel = std::make_unique<OChannel>();
    // On failure the channel is dropped with its unique_ptr and 0 is returned.
    if (!channel->connect(OUrl(m_name)))
        return 0;
    auto broker =
        OConnectionBroker::create(*this, std::move(channel), m_environmentSemaphore, false);
    if (!broker)
        return 0;
    setBroker(std::move(broker));
    return 1;
}

// Sends the name and UIK to method METHOD_CREATE_INSTANCE of the peer's context 0 and reads id and
// result back; any marshalling or transport failure gives NOT_HERE.
int OTarvoRemoteServer::createInstance(const char* name, const UIK& uik, XInterfaceIfc& out)
{
    const std::shared_ptr<OConnectionBroker> broker = getBroker();
    if (!broker || !broker->isConnected())
        return NOT_HERE;
    OTarvoStringImpl nameHandle;
    // The handle borrows the caller's string, which outlives this synchronous request.
    nameHandle.setBorrowed(name);
    UIK asked = uik;
    uint32_t id = TARVO_NULL_CONTEXT;
    int result = 0;
    // The order must match the CREATION_REQUEST table, since marshalling walks both arrays with
    // the same count of 4.
    void* args[] = {&nameHandle, &asked, &id, &result};
    ORequest request(broker.get(), METHOD_CREATE_INSTANCE, 0);
    const TARVO_ArgType* table = CREATION_REQUEST;
    const bool ok = request.marshalArgs(args, table, 4, TARVO_DIR_IN) && request.execute() &&
                    request.unmarshalArgs(args, table, 4, TARVO_DIR_OUT);
    if (!ok)
        return NOT_HERE;
    OContext caller(0, broker.get()); // the connection the proxy is made for
    // out is reset before takeRemoteReference builds the proxy from the returned id and result; if
    // it fails, the answer is NOT_HERE.
    out = {};
    return takeRemoteReference(caller, uik, id, result, &out) ? CREATED : NOT_HERE;
}

} // namespace qk::remote
