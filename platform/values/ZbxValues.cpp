// ZbxValues: the data record of a scripting value.
#include "platform/values/ZbxValues.h"

namespace qk {

ZbxObject::~ZbxObject() = default;

void ZbxValues::Clear()
{
    nType = ZBX_EMPTY;
    nInt64 = 0;
    aString.clear();
    xObject.reset();
}

} // namespace qk
