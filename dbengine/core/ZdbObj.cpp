// ZdbObj: abstract base of the engine objects that own a status record.
#include "dbengine/core/ZdbObj.h"

namespace qk {

ZdbObj::~ZdbObj() = default;

} // namespace qk
