// The request functions of the C interface.
#include "remote/Tarvo.h"

#include "remote/CApiGuard.h"
#include "remote/OContext.h"
#include "remote/ORequest.h"

#include <memory>
#include <new>

using namespace qk::remote;

extern "C" {

// A null context, or an allocation that fails, answers null rather than throwing across the C
// boundary.
ORequest* TARVO_newRequest(OContext* context, uint16_t method, uint32_t flags)
{
    return guarded<ORequest*>(nullptr, [&]() -> ORequest* {
        if (!context)
            return nullptr;
        return new (std::nothrow) ORequest(*context, method, flags);
    });
}

int TARVO_marshal(ORequest* request, void** args, const TARVO_ArgType* table, int count)
{
    return guarded(
        0, [&] { return request ? request->marshalArgs(args, table, count, TARVO_DIR_IN) : 0; });
}

// Decodes only entries whose direction has TARVO_DIR_OUT, from the received reply.
int TARVO_unmarshal(ORequest* request, void** args, const TARVO_ArgType* table, int count)
{
    return guarded(
        0, [&] { return request ? request->unmarshalArgs(args, table, count, TARVO_DIR_OUT) : 0; });
}

int TARVO_executeRequest(ORequest* request)
{
    return guarded(0, [&] { return request ? request->execute() : 0; });
}

// A plain delete, so a null request is accepted and does nothing.
void TARVO_deleteRequest(ORequest* request)
{
    delete request;
}

int TARVO_request(OContext* context, uint16_t method, uint32_t flags, void** args,
                  const TARVO_ArgType* table, int count)
{
    // Held outside the guard so that, after any failure, the same request can still zero the out
    // entries.
    std::unique_ptr<ORequest> request;
    const int ok = guarded(0, [&] {
        if (!context)
            return 0;
        // A plain new: a failed allocation throws into guarded, which answers 0 and leaves request
        // empty.
        request.reset(new ORequest(*context, method, flags));
        // Marshalled and sent before the caller gets its sequences back.
        request->setBorrowing(true);
        if (!request->marshalArgs(args, table, count, TARVO_DIR_IN) || !request->execute())
            return 0;
        // A oneway call has no reply to decode.
        if (flags & TARVO_FLAG_ONEWAY)
            return 1;
        return request->unmarshalArgs(args, table, count, TARVO_DIR_OUT);
    });
    if (!ok) {
        // A failed call leaves no received or stale value in its out entries.
        guardedVoid([&] {
            // Without a request, a temporary one with no broker only zeroes the out entries; with
            // a null context they are left untouched.
            if (request)
                request->zeroArgs(args, table, count, TARVO_DIR_OUT);
            else if (context)
                ORequest(static_cast<ORequestBroker*>(nullptr), method, flags)
                    .zeroArgs(args, table, count, TARVO_DIR_OUT);
        });
    }
    // The unique_ptr deletes the request on every path.
    return ok;
}

} // extern "C"
