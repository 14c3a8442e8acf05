// OTarvoRemoteServer: the client side of a connection and the remote
// creation request.
//
// Creation request: context 0, method 1, flags 0, arguments {string name in;
// struct UIK in; interface id out; boolean result out}.
#include "remote/OTarvoRemoteServer.h"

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

int OTarvoRemoteServer::connect()
{
    if (isConnected())
        return 1;
    auto channel = std::make_unique<OChannel>();
    if (!channel->connect(OUrl(m_name)))
        return 0;
    auto broker =
        OConnectionBroker::create(*this, std::move(channel), m_environmentSemaphore, false);
    if (!broker)
        return 0;
    setBroker(std::move(broker));
    return 1;
}

int OTarvoRemoteServer::createInstance(const char* name, const UIK& uik, XInterfaceIfc& out)
{
    const std::shared_ptr<OConnectionBroker> broker = getBroker();
    if (!broker || !broker->isConnected())
        return NOT_HERE;
    static const TARVO_ArgType table[] = {
        {TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
        {TARVO_TYPE_STRUCT, TARVO_DIR_IN, TARVO_marshalFunction_UIK},
        {TARVO_TYPE_INTERFACE, TARVO_DIR_OUT, TARVO_marshalFunctionXDynInterface},
        {TARVO_TYPE_BOOLEAN, TARVO_DIR_OUT, nullptr},
    };
    OTarvoStringImpl nameHandle;
    nameHandle.setBorrowed(name);
    UIK asked = uik;
    uint32_t id = TARVO_NULL_CONTEXT;
    int result = 0;
    void* args[] = {&nameHandle, &asked, &id, &result};
    ORequest request(broker.get(), 1, 0);
    const bool ok = request.marshalArgs(args, table, 4, TARVO_DIR_IN) && request.execute() &&
                    request.unmarshalArgs(args, table, 4, TARVO_DIR_OUT);
    if (!ok || !result || id == TARVO_NULL_CONTEXT)
        return NOT_HERE;
    const XInterfaceVmt* vmt = OContextTable::instance().getVmt(uik);
    auto* proxy = new (std::nothrow) OContext(id, broker.get());
    if (!proxy)
        return NOT_HERE;
    if (!vmt) {
        // Nothing here can call it: give the remote reference back.
        TARVO_marshalMethod_XInterface_release(proxy);
        return NOT_HERE;
    }
    out = {proxy, vmt};
    return CREATED;
}

} // namespace qk::remote
