// The marshal functions of the built-in argument kinds: UIK, interface ids
// (XDynInterface) and interface references (XInterface, XFactory).
//
// An interface reference travels as one context reference: enum 20, then
// tag 05 and the context id (TARVO_NULL_CONTEXT for no reference). Encoding a
// reference gives the object a new local context on the request's connection,
// holding one reference that the peer's release of its proxy gives back:
//   - an out-value (encoded into a reply) hands its reference over: the
//     context takes it as it is and the caller's value is cleared;
//   - an in-value (encoded into a call) stays the caller's: the context
//     acquires a reference of its own.
// Decoding makes a proxy reference.
#include "remote/Tarvo.h"

#include "remote/BuiltinInterfaces.h"
#include "remote/CApiGuard.h"
#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"
#include "remote/OwnedReference.h"

#include <new>

using namespace qk::remote;

namespace {

const TARVO_ArgType CONTEXT_REFERENCE[] = {
    {TARVO_TYPE_CONTEXT, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr}};

template <typename Reference, typename Vmt>
int marshalReference(void* value, ORequest* request, int encode, TARVO_DispatchFunction dispatch,
                     const Vmt* proxyVmt)
{
    if (!value || !request)
        return 0;
    auto& reference = *static_cast<Reference*>(value);
    uint32_t id = TARVO_NULL_CONTEXT;
    void* args[] = {&id};
    if (encode) {
        const XInterfaceVmt* vmt = baseVmt(reference);
        if (reference.object) {
            if (!vmt)
                return 0;
            OContextTable& table = OContextTable::instance();
            id = table.createContext(TARVO_Ifc{reference.object, reference.vmt}, dispatch,
                                     request->getBroker());
            if (id == 0)
                return 0;
            if (request->getFlags() & TARVO_FLAG_REPLY)
                reference = {}; // handed over: the context holds it now
            else
                vmt->acquire(reference.object); // the caller keeps its own
            if (!request->marshalArgs(args, CONTEXT_REFERENCE, 1, TARVO_DIR_IN)) {
                withdrawReference(id);
                return 0;
            }
            return 1;
        }
        return request->marshalArgs(args, CONTEXT_REFERENCE, 1, TARVO_DIR_IN);
    }
    reference = {};
    if (!request->unmarshalArgs(args, CONTEXT_REFERENCE, 1, TARVO_DIR_OUT))
        return 0;
    if (id == TARVO_NULL_CONTEXT)
        return 1;
    auto* proxy = new (std::nothrow) OContext(id, request->getBroker());
    if (!proxy)
        return 0;
    reference.object = proxy;
    reference.vmt = proxyVmt;
    return 1;
}

} // namespace

extern "C" {

int TARVO_marshalFunction_UIK(void* value, ORequest* request, int encode)
{
    return guarded(0, [&] {
        if (!value || !request)
            return 0;
        static const TARVO_ArgType table[] = {
            {TARVO_TYPE_UINT, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr},
            {TARVO_TYPE_USHORT, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr},
            {TARVO_TYPE_USHORT, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr},
            {TARVO_TYPE_UINT, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr},
            {TARVO_TYPE_UINT, TARVO_DIR_IN | TARVO_DIR_OUT, nullptr},
        };
        UIK& uik = *static_cast<UIK*>(value);
        void* args[] = {&uik.data1, &uik.data2, &uik.data3, &uik.data4, &uik.data5};
        return encode ? request->marshalArgs(args, table, 5, TARVO_DIR_IN)
                      : request->unmarshalArgs(args, table, 5, TARVO_DIR_OUT);
    });
}

int TARVO_marshalFunctionXDynInterface(void* value, ORequest* request, int encode)
{
    return guarded(0, [&] {
        if (!value || !request)
            return 0;
        void* args[] = {value};
        return encode ? request->marshalArgs(args, CONTEXT_REFERENCE, 1, TARVO_DIR_IN)
                      : request->unmarshalArgs(args, CONTEXT_REFERENCE, 1, TARVO_DIR_OUT);
    });
}

int TARVO_marshalFunctionXInterface(void* value, ORequest* request, int encode)
{
    return guarded(0, [&] {
        return marshalReference<XInterfaceIfc>(value, request, encode, TARVO_Dispatch_XInterface,
                                               &structXInterfaceMarshalVmt);
    });
}

int TARVO_marshalFunctionXFactory(void* value, ORequest* request, int encode)
{
    return guarded(0, [&] {
        return marshalReference<XFactoryIfc>(value, request, encode, TARVO_Dispatch_XFactory,
                                             &structXFactoryMarshalVmt);
    });
}

} // extern "C"
