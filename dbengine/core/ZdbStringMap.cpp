// ZdbStringMap: names to unowned objects.
//
// Invariants: every entry holds a non-null object; the removal link runs
// exactly once for each entry that leaves the map, after it has left, so a
// link that deletes the object never leaves a dangling entry behind.
#include "dbengine/core/ZdbStringMap.h"

namespace qk {

ZdbStringMap::ZdbStringMap(unsigned int size) : ZdbStringMap(size, Link()) {}

ZdbStringMap::ZdbStringMap(unsigned int size, Link removeLink) : aRemoveLink(std::move(removeLink))
{
    aEntries.reserve(size);
}

ZdbStringMap::~ZdbStringMap()
{
    Clear();
}

void* ZdbStringMap::SetAt(const String& name, void* object)
{
    if (!object)
        return nullptr;
    return Insert(name, object);
}

void* ZdbStringMap::Insert(const String& name, void* object)
{
    const auto [it, inserted] = aEntries.try_emplace(name, Entry{name, object});
    return inserted ? it->second.pObject : nullptr;
}

void ZdbStringMap::Erase(Table::iterator it)
{
    void* object = it->second.pObject;
    aEntries.erase(it);
    aRemoveLink.Call(object);
}

bool ZdbStringMap::RemoveAt(const String& name)
{
    const auto it = aEntries.find(name);
    if (it == aEntries.end())
        return false;
    Erase(it);
    return true;
}

void* ZdbStringMap::Remove(const void* object)
{
    for (auto it = aEntries.begin(); it != aEntries.end(); ++it) {
        if (it->second.pObject == object) {
            void* found = it->second.pObject;
            Erase(it);
            return found;
        }
    }
    return nullptr;
}

String ZdbStringMap::GetKey(const void* object) const
{
    const Entry* e = Find(object);
    return e ? e->aName : String();
}

void* ZdbStringMap::Lookup(const String& name) const
{
    const auto it = aEntries.find(name);
    return it == aEntries.end() ? nullptr : it->second.pObject;
}

const ZdbStringMap::Entry* ZdbStringMap::Find(const void* object) const
{
    if (!object)
        return nullptr;
    for (const auto& [name, entry] : aEntries)
        if (entry.pObject == object)
            return &entry;
    return nullptr;
}

void ZdbStringMap::Clear()
{
    while (!aEntries.empty())
        Erase(aEntries.begin());
}

} // namespace qk
