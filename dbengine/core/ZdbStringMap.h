// ZdbStringMap: a hash table from names to objects the map does not own,
// for hosts that keep their own objects by name.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/Link.h"
#include "platform/tools/String.h"

#include <cstddef>
#include <unordered_map>

namespace qk {

class QK_EXPORT ZdbStringMap {
public:
    struct Entry {
        String name;
        void* object; // never null
    };

    // `size` is the number of entries to make room for at once.
    explicit ZdbStringMap(unsigned int size = 64);
    ZdbStringMap(const ZdbStringMap&) = delete;
    ZdbStringMap& operator=(const ZdbStringMap&) = delete;
    virtual ~ZdbStringMap();

    // Stores `object` under `name` (names compare exactly, case counts).
    // The object, or null when the name is taken or the object is null.
    virtual void* SetAt(const String& name, void* object);

    // Removes the entry of `name`; false when there is none.
    bool RemoveAt(const String& name);
    // Removes the entry holding `object`: the object, or null when absent.
    void* Remove(const void* object);
    // The name `object` is stored under; empty when absent.
    [[nodiscard]] String GetKey(const void* object) const;
    // The object stored under `name`, or null.
    [[nodiscard]] void* Lookup(const String& name) const;
    // The entry holding `object`, or null; valid until it is removed.
    [[nodiscard]] const Entry* Find(const void* object) const;
    [[nodiscard]] size_t Count() const { return m_entries.size(); }
    void Clear();

protected:
    // `removeLink` is called with each object whose entry goes (removal,
    // clearing, destruction), after the entry left the map.
    ZdbStringMap(unsigned int size, Link removeLink);
    // Stores without the checks of the virtual SetAt.
    void* Insert(const String& name, void* object);

private:
    using Table = std::unordered_map<String, Entry, std::hash<std::string>>;
    void Erase(Table::iterator it);

    Table m_entries;
    Link m_removeLink;
};

} // namespace qk
