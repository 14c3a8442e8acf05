// The interface-table and context functions of the C interface.
#include "remote/Tarvo.h"

#include "remote/CApiGuard.h"
#include "remote/OContext.h"
#include "remote/OContextTable.h"
#include "remote/ORequest.h"

#include <new>

using namespace qk::remote;

extern "C" {

int TARVO_registerInterface(const UIK* uik, const XInterfaceVmt* vmt,
                            TARVO_DispatchFunction dispatch)
{
    return guarded(0,
                   [&] { return uik ? OContextTable::instance().addVmt(*uik, vmt, dispatch) : 0; });
}

const XInterfaceVmt* TARVO_getVmt(const UIK* uik)
{
    return guarded<const XInterfaceVmt*>(
        nullptr, [&] { return uik ? OContextTable::instance().getVmt(*uik) : nullptr; });
}

TARVO_DispatchFunction TARVO_getDispatch(const UIK* uik)
{
    return guarded<TARVO_DispatchFunction>(
        nullptr, [&] { return uik ? OContextTable::instance().getDispatchMethod(*uik) : nullptr; });
}

int TARVO_isequalUIK(const UIK* a, const UIK* b)
{
    return a && b && isEqualUik(*a, *b) ? 1 : 0;
}

int TARVO_isNull(const void* reference)
{
    return !reference || !static_cast<const TARVO_Ifc*>(reference)->object ? 1 : 0;
}

uint32_t TARVO_createContext(TARVO_Ifc* reference, TARVO_DispatchFunction dispatch,
                             ORequest* request)
{
    return guarded<uint32_t>(0, [&]() -> uint32_t {
        if (!reference || !request)
            return 0;
        // The connection is the request's own: for a received call the one it
        // came on, for an outgoing call the one its proxy context uses. The
        // request's context id is never looked up here, since it may be a
        // remote id.
        return OContextTable::instance().createContext(*reference, dispatch, request->getBroker());
    });
}

int TARVO_destroyContext(uint32_t id, TARVO_Ifc* reference)
{
    return guarded(0, [&] {
        OContextTable& table = OContextTable::instance();
        return reference ? table.destroyContext(*reference) : table.destroyContext(id);
    });
}

OContext* TARVO_getContext(uint32_t id)
{
    return guarded<OContext*>(nullptr, [&] { return OContextTable::instance().getContext(id); });
}

OContext* TARVO_createVirtualContext(uint32_t id, ORequest* request)
{
    return guarded<OContext*>(nullptr, [&]() -> OContext* {
        return request ? new (std::nothrow) OContext(id, request->getBroker()) : nullptr;
    });
}

OContext* TARVO_createRemoteContext(uint32_t id, OContext* context)
{
    return guarded<OContext*>(nullptr, [&]() -> OContext* {
        return context ? new (std::nothrow) OContext(id, context->getBroker()) : nullptr;
    });
}

} // extern "C"
