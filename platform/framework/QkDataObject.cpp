// QkDataObject: the offered-kind lookup.
#include "platform/framework/QkDataObject.h"

#include <algorithm>

namespace qk {

QkDataObject::~QkDataObject() = default;

// A linear search of GetTypeList; a match needs both the format and the aspect to be equal.
bool QkDataObject::HasType(const QkDataType& type)
{
    const std::vector<QkDataType>& types = GetTypeList();
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace qk
