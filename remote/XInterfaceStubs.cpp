// The stubs of XInterface (methods 1 queryInterface, 2 acquire, 3 release):
// client side (the proxy vmt's slots), server side (run a received call on a
// context's object), the dispatch function and the native vmt's slots.
//
// Argument tables, as the client sees them (the server decodes the "in"
// entries and encodes the "out" ones of the same table):
//   queryInterface  struct UIK in; interface id out (XDynInterface); boolean out
//   acquire         unsigned 32-bit count out
//   release         none (oneway)
#include "remote/Tarvo.h"

#include "remote/BuiltinInterfaces.h"
#include "remote/CApiGuard.h"
#include "remote/OContext.h"
#include "remote/ORequest.h"

using namespace qk::remote;

namespace {

const TARVO_ArgType QUERY_INTERFACE[] = {
    {TARVO_TYPE_STRUCT, TARVO_DIR_IN, TARVO_marshalFunction_UIK},
    {TARVO_TYPE_INTERFACE, TARVO_DIR_OUT, TARVO_marshalFunctionXDynInterface},
    {TARVO_TYPE_BOOLEAN, TARVO_DIR_OUT, nullptr},
};
const TARVO_ArgType ACQUIRE[] = {{TARVO_TYPE_ULONG, TARVO_DIR_OUT, nullptr}};

constexpr uint16_t METHOD_QUERY_INTERFACE = 1;
constexpr uint16_t METHOD_ACQUIRE = 2;
constexpr uint16_t METHOD_RELEASE = 3;

XInterfaceObject* native(void* object)
{
    return static_cast<XInterfaceObject*>(object);
}

// A received call on a context: its object with the vmt's XInterface slots.
struct ServerCall {
    void* object = nullptr;
    const XInterfaceVmt* vmt = nullptr;
    ORequest* request = nullptr;

    ServerCall(void* ifc, void* requestHandle) : request(static_cast<ORequest*>(requestHandle))
    {
        if (const auto* reference = static_cast<TARVO_Ifc*>(ifc)) {
            object = reference->object;
            vmt = static_cast<const XInterfaceVmt*>(reference->vmt);
        }
    }
    explicit operator bool() const { return object && vmt && request; }
};

} // namespace

extern "C" {

// ------------------------------------------------------------- client side

int TARVO_marshalMethod_XInterface_queryInterface(void* object, const UIK* uik, XInterfaceIfc* out)
{
    return guarded(0, [&] {
        auto* context = static_cast<OContext*>(object);
        if (!context || !uik || !out)
            return 0;
        UIK asked = *uik;
        uint32_t id = TARVO_NULL_CONTEXT;
        int result = 0;
        void* args[] = {&asked, &id, &result};
        if (!TARVO_request(context, METHOD_QUERY_INTERFACE, 0, args, QUERY_INTERFACE, 3))
            return 0;
        return takeRemoteReference(*context, asked, id, result, out);
    });
}

int TARVO_marshalMethod_XInterface_acquire(void* object)
{
    return guarded(0, [&] {
        auto* context = static_cast<OContext*>(object);
        if (!context)
            return 0;
        uint32_t count = 0;
        void* args[] = {&count};
        if (!TARVO_request(context, METHOD_ACQUIRE, 0, args, ACQUIRE, 1))
            return 0;
        context->acquire(); // one more release is due before the proxy goes
        return static_cast<int>(count);
    });
}

int TARVO_marshalMethod_XInterface_release(void* object)
{
    return guarded(0, [&] {
        auto* context = static_cast<OContext*>(object);
        if (!context)
            return 0;
        TARVO_request(context, METHOD_RELEASE, TARVO_FLAG_ONEWAY, nullptr, nullptr, 0);
        if (context->release() <= 0)
            delete context;
        return 0;
    });
}

// ------------------------------------------------------------- server side

int TARVO_unmarshalMethod_XInterface_queryInterface(void* ifc, void* requestHandle)
{
    return guarded(0, [&] {
        ServerCall call(ifc, requestHandle);
        if (!call)
            return 0;
        UIK asked{};
        uint32_t id = TARVO_NULL_CONTEXT;
        int result = 0;
        void* args[] = {&asked, &id, &result};
        if (!call.request->unmarshalArgs(args, QUERY_INTERFACE, 3, TARVO_DIR_IN))
            return 0;
        XInterfaceIfc made{};
        if (!call.vmt->queryInterface(call.object, &asked, &made))
            made = {}; // a refusal hands nothing out
        return replyWithReference(*call.request, args, QUERY_INTERFACE, 3, asked, made, id, result);
    });
}

int TARVO_unmarshalMethod_XInterface_acquire(void* ifc, void* requestHandle)
{
    return guarded(0, [&] {
        ServerCall call(ifc, requestHandle);
        if (!call)
            return 0;
        call.request->unmarshalArgs(nullptr, nullptr, 0, TARVO_DIR_IN); // drops the received data
        uint32_t count = static_cast<uint32_t>(call.vmt->acquire(call.object));
        call.request->acquireContext();
        void* args[] = {&count};
        return call.request->marshalArgs(args, ACQUIRE, 1, TARVO_DIR_OUT) ? call.request->execute()
                                                                          : 0;
    });
}

int TARVO_unmarshalMethod_XInterface_release(void* ifc, void* requestHandle)
{
    return guarded(0, [&] {
        ServerCall call(ifc, requestHandle);
        if (!call)
            return 0;
        call.request->unmarshalArgs(nullptr, nullptr, 0, TARVO_DIR_IN);
        call.vmt->release(call.object);
        call.request->releaseContext(); // at 0 the context goes; `ifc` is not used after this
        return 1;                       // oneway: no reply
    });
}

int TARVO_Dispatch_XInterface(void* ifc, uint16_t method, void* request)
{
    switch (method) {
    case METHOD_QUERY_INTERFACE:
        return TARVO_unmarshalMethod_XInterface_queryInterface(ifc, request);
    case METHOD_ACQUIRE: return TARVO_unmarshalMethod_XInterface_acquire(ifc, request);
    case METHOD_RELEASE: return TARVO_unmarshalMethod_XInterface_release(ifc, request);
    default: return 0;
    }
}

// ------------------------------------------------------ native vmt's slots

int _XInterface_queryInterface(void* object, const UIK* uik, XInterfaceIfc* out)
{
    return guarded(0, [&] { return object ? native(object)->queryInterface(uik, out) : 0; });
}

int _XInterface_acquire(void* object)
{
    return guarded(0, [&] { return object ? native(object)->acquire() : 0; });
}

int _XInterface_release(void* object)
{
    return guarded(0, [&] { return object ? native(object)->release() : 0; });
}

} // extern "C"
