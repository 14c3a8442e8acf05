// DocPaths: the subdirectory suffix on folder entries.
#include "docmanager/DocPaths.h"

#include "docmanager/DocMgrIds.h"
#include "docmanager/DocMgrResId.h"

namespace qk::docmgr {

unsigned char TestSub(const String& path)
{
    const String suffix = DocMgrText(STR_SUBDIR_SUFFIX);
    // An empty suffix text never matches, so WithSub then appends nothing and WoutSub returns the
    // path unchanged.
    return !suffix.empty() && path.ends_with(suffix) ? 1 : 0;
}

String WithSub(const String& path)
{
    return TestSub(path) ? path : String(path + DocMgrText(STR_SUBDIR_SUFFIX));
}

String WoutSub(const String& path)
{
    if (!TestSub(path))
        return path;
    // Cuts exactly the suffix's length from the end.
    return String(path.substr(0, path.size() - DocMgrText(STR_SUBDIR_SUFFIX).size()));
}

} // namespace qk::docmgr
