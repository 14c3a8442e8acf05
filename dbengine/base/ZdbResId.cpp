// ZdbResId: lookup of the engine's texts.
//
// The lookup holds a reference to the engine's resource manager for its
// whole duration and returns a copy of the text, so an id used while no
// host holds the engine never points into a manager that is already gone.
#include "dbengine/base/ZdbResId.h"

#include "dbengine/base/ZdbResMgrRef.h"

namespace qk {

String ZdbResId::ToString() const
{
    return ZdbResMgrRef().GetText(m_id);
}

} // namespace qk
