// ZdbResId: lookup of the engine's texts.
//
// The lookup holds an environment reference for its whole duration and
// returns a copy of the text, so an id used while no host holds the engine
// never points into a resource manager that is already gone.
#include "dbengine/core/ZdbResId.h"

#include "dbengine/core/ZdbEnvironmentRef.h"

namespace qk {

String ZdbResId::ToString() const
{
    ZdbEnvironmentRef env;
    return env->GetText(nId);
}

} // namespace qk
