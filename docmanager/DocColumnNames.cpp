// DocColumnNames: kind 1 is text 15700, 2 is 15701, 3..15 are 15700 + kind,
// 20 is 15702 (not 3's), 16..19 the group's INFO titles.
#include "docmanager/DocColumnNames.h"

#include "docmanager/DocFields.h"
#include "docmanager/DocGroupConfig.h"
#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"

namespace qk::docmgr {

String GetColumnName(const DocGroupConfig& group, uint16_t kind)
{
    if (kind >= COL_INFO0 && kind < COL_INFO0 + 4)
        return group.infoTitle[kind - COL_INFO0];
    if (kind == COL_DIRECTORY)
        return DocMgrText(STR_HEADER_DIR);
    if (kind >= COL_NAME && kind <= COL_KEYWORDS)
        return DocMgrText(uint16_t(STR_HEADER_NAME + kind - (kind <= COL_SIZE ? 1 : 0)));
    return {};
}

} // namespace qk::docmgr
