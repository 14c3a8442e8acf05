// ZdbStringMap: names to unowned objects.
//
// Invariants: every entry holds a non-null object; the removal link runs
// exactly once for each entry that leaves the map, after it has left, so a
// link that deletes the object never leaves a dangling entry behind.
#include "dbengine/core/ZdbStringMap.h"

namespace qk {

ZdbStringMap::ZdbStringMap(unsigned int size) : ZdbStringMap(size, Link()) {}

ZdbStringMap::ZdbStringMap(unsigned int size, Link removeLink) : m_removeLink(std::move(removeLink))
{
    m_entries.reserve(size);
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
    const auto [it, inserted] = m_entries.try_emplace(name, Entry{name, object});
    return inserted ? it->second.object : nullptr;
}

void ZdbStringMap::Erase(Table::iterator it)
{
    void* object = it->second.object;
    m_entries.erase(it);
    m_removeLink.Call(object);
}

bool ZdbStringMap::RemoveAt(const String& name)
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    Erase(it);
    return true;
}

void* ZdbStringMap::Remove(const void* object)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.object == object) {
            void* found = it->second.object;
            Erase(it);
            return found;
        }
    }
    return nullptr;
}

String ZdbStringMap::GetKey(const void* object) const
{
    const Entry* e = Find(object);
    return e ? e->name : String();
}

void* ZdbStringMap::Lookup(const String& name) const
{
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.object;
}

const ZdbStringMap::Entry* ZdbStringMap::Find(const void* object) const
{
    if (!object)
        return nullptr;
    for (const auto& [name, entry] : m_entries)
        if (entry.object == object)
            return &entry;
    return nullptr;
}

void ZdbStringMap::Clear()
{
    while (!m_entries.empty())
        Erase(m_entries.begin());
}

} // namespace qk
