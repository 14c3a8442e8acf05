// ZdbPathVariables: the process-wide slot for the host's substitution.
//
// The slot is an atomic pointer so that connections made on other threads
// see a provider installed before they were created.
#include "dbengine/drivers/file/ZdbPathVariables.h"

#include <atomic>

namespace qk {

namespace {

std::atomic<const ZdbPathVariables*> gProvider{nullptr};

} // namespace

ZdbPathVariables::~ZdbPathVariables() = default;

void ZdbPathVariables::SetAppProvider(const ZdbPathVariables* provider)
{
    gProvider.store(provider);
}

const ZdbPathVariables* ZdbPathVariables::AppProvider()
{
    return gProvider.load();
}

String ZdbPathVariables::Substitute(const String& path)
{
    String out = path;
    if (const ZdbPathVariables* provider = gProvider.load())
        provider->SubstPathVars(out);
    return out;
}

} // namespace qk
