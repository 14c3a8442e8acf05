// ZfxErrorHandler: the installed handler, else the debug log.
#include "platform/framework/ZfxErrorHandler.h"

#include "platform/tools/DebugLog.h"

#include <string>

namespace qk {

namespace {

ZfxErrorHandler::Handler& Installed()
{
    // Built on first use, so a report made before any SetHandler finds an empty handler.
    static ZfxErrorHandler::Handler handler;
    return handler;
}

} // namespace

void ZfxErrorHandler::HandleError(uint32_t code, uint16_t flags)
{
    // Only an installed handler receives the flags; the debug log line carries the code alone.
    if (Installed())
        Installed()(code, flags);
    else
        DebugLog("framework", "error " + std::to_string(code));
}

void ZfxErrorHandler::SetHandler(Handler handler)
{
    Installed() = std::move(handler);
}

} // namespace qk
