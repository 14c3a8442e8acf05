// ZdbSqlTarget: the interface's one out-of-line member anchors its type
// information in the SQL front end.
#include "dbengine/sql/ZdbSqlTarget.h"

namespace qk {

ZdbSqlTarget::~ZdbSqlTarget() = default;

} // namespace qk
