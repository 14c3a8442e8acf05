// ZdbStringRefMap: a ZdbStringMap of reference-counted objects that holds
// one reference on each object it stores.
#pragma once

#include "dbengine/core/ZdbStringMap.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkRefBase.h"

namespace qk {

class QK_EXPORT ZdbStringRefMap : public ZdbStringMap {
public:
    explicit ZdbStringRefMap(unsigned int size = 64);

    // Stores `object` under `name` and takes a reference on it: the object,
    // or null (no reference taken) when the name is taken. Removing or
    // clearing the entry releases the reference, which deletes an object
    // nobody else holds.
    QkRefBase* SetAt(const String& name, QkRefBase* object);
    // Only reference-counted objects can be held: an untyped object is
    // refused (null).
    void* SetAt(const String& name, void* object) override;

    [[nodiscard]] QkRefBase* Lookup(const String& name) const;
    // Removes the entry holding `object`; false when absent. (The object
    // itself may be gone afterwards, so it is not handed back.)
    bool Remove(const QkRefBase* object);

private:
    static long ReleaseObject(void* object);
};

} // namespace qk
