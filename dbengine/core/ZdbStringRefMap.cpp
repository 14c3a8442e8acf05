// ZdbStringRefMap: names to counted objects, one reference per entry.
//
// Invariant: every stored pointer came through the typed SetAt, so the
// removal link may take it back as a QkRefBase.
#include "dbengine/core/ZdbStringRefMap.h"

namespace qk {

ZdbStringRefMap::ZdbStringRefMap(unsigned int size)
    : ZdbStringMap(size, Link([](void* object) { return ReleaseObject(object); }))
{
}

long ZdbStringRefMap::ReleaseObject(void* object)
{
    static_cast<QkRefBase*>(object)->ReleaseRef();
    return 0;
}

QkRefBase* ZdbStringRefMap::SetAt(const String& name, QkRefBase* object)
{
    if (!object || !Insert(name, object))
        return nullptr;
    object->AddRef();
    return object;
}

void* ZdbStringRefMap::SetAt(const String&, void*)
{
    return nullptr;
}

QkRefBase* ZdbStringRefMap::Lookup(const String& name) const
{
    return static_cast<QkRefBase*>(ZdbStringMap::Lookup(name));
}

bool ZdbStringRefMap::Remove(const QkRefBase* object)
{
    return ZdbStringMap::Remove(object) != nullptr;
}

} // namespace qk
