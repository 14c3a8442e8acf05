// BuiltinInterfaces: the exported identifiers and vmts of XInterface and
// XFactory, their registration while the library loads, and the reference
// hand-over helpers of their stubs.
//
// Reference rule: a reference an object makes for an interface result holds
// one reference; it moves into the context that is sent (handOutReference)
// or is released. A proxy reference holds one remote reference, given back
// by its release call.
#include "remote/BuiltinInterfaces.h"

#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"
#include "remote/Tarvo.h"

#include <new>

extern "C" {

const UIK UIK_XInterface = {0, 0, 0, 0, 1};
const UIK UIK_XFactory = {0, 0, 0, 0, 2};

const XInterfaceVmt structXInterfaceVmt = {_XInterface_queryInterface, _XInterface_acquire,
                                           _XInterface_release};
const XFactoryVmt structXFactoryVmt = {
    {_XInterface_queryInterface, _XInterface_acquire, _XInterface_release},
    _XFactory_instancedObject};

const XInterfaceVmt structXInterfaceMarshalVmt = {TARVO_marshalMethod_XInterface_queryInterface,
                                                  TARVO_marshalMethod_XInterface_acquire,
                                                  TARVO_marshalMethod_XInterface_release};
const XFactoryVmt structXFactoryMarshalVmt = {{TARVO_marshalMethod_XInterface_queryInterface,
                                               TARVO_marshalMethod_XInterface_acquire,
                                               TARVO_marshalMethod_XInterface_release},
                                              TARVO_marshalMethod_XFactory_instancedObject};

} // extern "C"

namespace qk::remote {

const TARVO_ArgType CREATION_REQUEST[4] = {
    {TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
    {TARVO_TYPE_STRUCT, TARVO_DIR_IN, TARVO_marshalFunction_UIK},
    {TARVO_TYPE_INTERFACE, TARVO_DIR_OUT, TARVO_marshalFunctionXDynInterface},
    {TARVO_TYPE_BOOLEAN, TARVO_DIR_OUT, nullptr},
};

void registerBuiltinInterfaces(OContextTable& table)
{
    table.addVmt(UIK_XInterface, &structXInterfaceMarshalVmt, nullptr);
    table.addVmt(UIK_XInterface, &structXInterfaceVmt, TARVO_Dispatch_XInterface);
    table.addVmt(UIK_XFactory, &structXFactoryMarshalVmt.base, nullptr);
    table.addVmt(UIK_XFactory, &structXFactoryVmt.base, TARVO_Dispatch_XFactory);
}

uint32_t handOutReference(ORequest& request, const UIK& uik, XInterfaceIfc& made)
{
    if (!made.object || !made.vmt)
        return TARVO_NULL_CONTEXT;
    OContextTable& table = OContextTable::instance();
    // An object whose interface this process cannot dispatch could never
    // answer a call.
    TARVO_DispatchFunction dispatch = table.getDispatchMethod(uik);
    if (!dispatch)
        return TARVO_NULL_CONTEXT;
    const uint32_t id =
        table.createContext(TARVO_Ifc{made.object, made.vmt}, dispatch, request.getBroker());
    if (id == 0)
        return TARVO_NULL_CONTEXT;
    made = {};
    return id;
}

void withdrawReference(uint32_t id)
{
    OContextTable& table = OContextTable::instance();
    if (const std::shared_ptr<OContext> context = table.findContext(id)) {
        XInterfaceIfc held{context->getInterface().object,
                           static_cast<const XInterfaceVmt*>(context->getInterface().vmt)};
        table.destroyContext(id);
        releaseReference(held);
    }
}

int replyWithReference(ORequest& request, void** args, const TARVO_ArgType* table, int count,
                       const UIK& uik, XInterfaceIfc& made, uint32_t& id, int& result)
{
    id = handOutReference(request, uik, made);
    result = id != TARVO_NULL_CONTEXT;
    const int sent = request.marshalArgs(args, table, count, TARVO_DIR_OUT) ? request.execute() : 0;
    if (result && !sent)
        withdrawReference(id);
    releaseReference(made);
    return sent;
}

void releaseReference(XInterfaceIfc& reference)
{
    if (reference.object && reference.vmt && reference.vmt->release)
        reference.vmt->release(reference.object);
    reference = {};
}

int takeRemoteReference(OContext& caller, const UIK& uik, uint32_t id, int result,
                        XInterfaceIfc* out)
{
    if (!result || id == TARVO_NULL_CONTEXT)
        return 0;
    auto* proxy = new (std::nothrow) OContext(id, caller.getBroker());
    if (!proxy)
        return 0;
    const XInterfaceVmt* vmt = OContextTable::instance().getVmt(uik);
    if (!vmt) {
        // Nothing here can call it: give the remote reference back.
        TARVO_marshalMethod_XInterface_release(proxy);
        return 0;
    }
    releaseReference(*out);
    *out = {proxy, vmt};
    return result;
}

namespace {

// The built-in interfaces are in the table before any exported function runs.
__attribute__((constructor)) void registerWhileLoading()
{
    try {
        OContextTable::instance();
    } catch (...) {
        // Without memory at load time the table is made on first use instead.
    }
}

} // namespace

} // namespace qk::remote
