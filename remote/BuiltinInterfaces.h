// BuiltinInterfaces: the library's own interfaces XInterface and XFactory -
// registration in the interface table, and helpers their stubs share.
#pragma once

#include "remote/TarvoTypes.h"

#include <cstdint>

namespace qk::remote {

class OContextTable;
class ORequest;

// The creation request of the environment context (context 0, method 1), as
// the caller sees it: string name in; struct UIK in; interface id out
// (XDynInterface); boolean result out.
extern const TARVO_ArgType CREATION_REQUEST[4];
constexpr uint16_t METHOD_CREATE_INSTANCE = 1;

// For each built-in UIK: first the proxy vmt without a dispatch function,
// then the native vmt with the dispatch function, so the entry pairs the
// proxy vmt (what a received reference needs) with the dispatch function.
void registerBuiltinInterfaces(OContextTable& table);

// A context for a reference an object just made (`made`, holding one
// reference), to be sent as an interface result: on success its id, and
// `made` is cleared (the context holds the reference); TARVO_NULL_CONTEXT
// when the UIK cannot be dispatched here or no context can be made (`made`
// is left to the caller to release).
uint32_t handOutReference(ORequest& request, const UIK& uik, XInterfaceIfc& made);
// Undoes handOutReference when the reply carrying the id could not be sent:
// the context goes and its object is released.
void withdrawReference(uint32_t id);
// Replies to a call whose results are an interface id and a boolean: `made`
// (a reference the object just made, or empty) is handed out, `id` and
// `result` are set and the table's out-entries encoded and sent. A reply that
// cannot be sent takes the context back; `made` is released unless handed
// out. The result of sending.
int replyWithReference(ORequest& request, void** args, const TARVO_ArgType* table, int count,
                       const UIK& uik, XInterfaceIfc& made, uint32_t& id, int& result);
// Releases a reference when set, and clears it.
void releaseReference(XInterfaceIfc& reference);

// The stubs' shared shape of a client call returning an interface: after
// the call, a received id other than TARVO_NULL_CONTEXT becomes
// {proxy on the caller's connection, vmt of the UIK} in *out (releasing what
// out held). Without a vmt for the UIK the remote reference is released
// again and the answer is 0.
int takeRemoteReference(OContext& caller, const UIK& uik, uint32_t id, int result,
                        XInterfaceIfc* out);

} // namespace qk::remote
