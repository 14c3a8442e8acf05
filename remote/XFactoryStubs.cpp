// The stubs of XFactory's own method 4, instancedObject: client side, server
// side, the dispatch function (methods 1-3 as XInterface) and the native
// vmt's slot.
//
// Argument table, as the client sees it: string name in; interface reference
// in (XInterface: the callee's stub releases it after the call); struct UIK
// in; interface id out (XDynInterface); boolean out.
#include "remote/Tarvo.h"

#include "remote/BuiltinInterfaces.h"
#include "remote/CApiGuard.h"
#include "remote/OContext.h"
#include "remote/ORequest.h"
#include "remote/OTarvoStringImpl.h"

using namespace qk::remote;

namespace {

const TARVO_ArgType INSTANCED_OBJECT[] = {
    {TARVO_TYPE_STRING, TARVO_DIR_IN, nullptr},
    {TARVO_TYPE_INTERFACE, TARVO_DIR_IN, TARVO_marshalFunctionXInterface},
    {TARVO_TYPE_STRUCT, TARVO_DIR_IN, TARVO_marshalFunction_UIK},
    {TARVO_TYPE_INTERFACE, TARVO_DIR_OUT, TARVO_marshalFunctionXDynInterface},
    {TARVO_TYPE_BOOLEAN, TARVO_DIR_OUT, nullptr},
};

constexpr uint16_t METHOD_INSTANCED_OBJECT = 4;

} // namespace

extern "C" {

int TARVO_marshalMethod_XFactory_instancedObject(void* object, const OTarvoString* name,
                                                 XInterfaceIfc* referenceIn, const UIK* uik,
                                                 XInterfaceIfc* out)
{
    return guarded(0, [&] {
        auto* context = static_cast<OContext*>(object);
        if (!context || !uik || !out)
            return 0;
        XInterfaceIfc noReference{};
        UIK asked = *uik;
        uint32_t id = TARVO_NULL_CONTEXT;
        int result = 0;
        void* args[] = {name ? *name : nullptr, referenceIn ? referenceIn : &noReference, &asked,
                        &id, &result};
        if (!TARVO_request(context, METHOD_INSTANCED_OBJECT, 0, args, INSTANCED_OBJECT, 5))
            return 0;
        return takeRemoteReference(*context, asked, id, result, out);
    });
}

int TARVO_unmarshalMethod_XFactory_instancedObject(void* ifc, void* requestHandle)
{
    return guarded(0, [&] {
        auto* reference = static_cast<TARVO_Ifc*>(ifc);
        auto* request = static_cast<ORequest*>(requestHandle);
        if (!reference || !reference->object || !reference->vmt || !request)
            return 0;
        const auto* vmt = static_cast<const XFactoryVmt*>(reference->vmt);
        OTarvoStringImpl name;
        OTarvoString nameHandle = &name;
        XInterfaceIfc passedIn{};
        UIK asked{};
        uint32_t id = TARVO_NULL_CONTEXT;
        int result = 0;
        void* args[] = {&name, &passedIn, &asked, &id, &result};
        if (!request->unmarshalArgs(args, INSTANCED_OBJECT, 5, TARVO_DIR_IN)) {
            releaseReference(passedIn); // a proxy decoded before the failure
            return 0;
        }
        XInterfaceIfc made{};
        if (!vmt->instancedObject(reference->object, &nameHandle, &passedIn, &asked, &made))
            made = {}; // a refusal hands nothing out
        const int sent =
            replyWithReference(*request, args, INSTANCED_OBJECT, 5, asked, made, id, result);
        releaseReference(passedIn); // a proxy sends its oneway release
        return sent;
    });
}

int TARVO_Dispatch_XFactory(void* ifc, uint16_t method, void* request)
{
    if (method == METHOD_INSTANCED_OBJECT)
        return TARVO_unmarshalMethod_XFactory_instancedObject(ifc, request);
    return TARVO_Dispatch_XInterface(ifc, method, request);
}

int _XFactory_instancedObject(void* object, const OTarvoString* name, XInterfaceIfc* referenceIn,
                              const UIK* uik, XInterfaceIfc* out)
{
    return guarded(0, [&] {
        if (!object)
            return 0;
        auto* factory = static_cast<XFactoryObject*>(static_cast<XInterfaceObject*>(object));
        return factory->instancedObject(name, referenceIn, uik, out);
    });
}

} // extern "C"
