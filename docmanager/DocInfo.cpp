// DocInfo: the defaults of a document record.
#include "docmanager/DocInfo.h"

namespace qk::docmgr {

DocInfo::DocInfo()
    : file("?"), title("?"), topic("?"), createdBy("?"), changedBy("?"), printedBy("?"),
      description("?"), keywords("?"), info{String("?"), String("?"), String("?"), String("?")}
{
}

} // namespace qk::docmgr
