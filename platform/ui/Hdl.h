// Hdl: the handler a control, timer or posted event calls back. It is the
// tools library's Link: an object plus a member function, or any callable
// taking the caller (or the posted data) and answering a long. An empty
// handler is never called.
#pragma once

#include "platform/tools/Link.h"

namespace qk {

using Hdl = Link;

inline long CallHdl(const Hdl& h, void* data)
{
    return h.Call(data);
}

} // namespace qk
