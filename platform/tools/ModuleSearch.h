// ModuleSearch: where shared libraries are found, asked of the dynamic loader
// itself: the folder of a loaded library, a loaded library by file name, and
// the folders the loader searches for a bare library name.
#pragma once

#include "platform/tools/String.h"

#include <string_view>
#include <vector>

namespace qk {

class ModuleSearch {
public:
    // The absolute folder of the loaded library (or program) whose code or
    // data holds `address`; "" when no loaded object holds it.
    [[nodiscard]] static String FolderOf(const void* address);

    // The path of a loaded library whose file name is `fileName`
    // ("libc.so.6"), as the loader recorded it; "" when none is loaded.
    [[nodiscard]] static String LoadedPath(std::string_view fileName);

    // The folders the loader searches when the library (or program) holding
    // `caller` asks for a bare name, in the loader's order: its run paths and
    // LD_LIBRARY_PATH (as read when the process started), with $ORIGIN
    // resolved, then the system's default folders. Folders known only
    // through the loader's cache (ld.so.conf) are not among them.
    [[nodiscard]] static std::vector<String> SearchFolders(const void* caller);

    // The path to hand to the loader for `file` on behalf of the object
    // holding `caller`: a name with a "/" stands as it is; a bare name found
    // in SearchFolders becomes that path, so that the search does not depend
    // on whom the loader takes for the caller; otherwise the bare name, for
    // the loader's cache.
    [[nodiscard]] static String Find(std::string_view file, const void* caller);

    // Whether `file` can be found without loading it: a path must name a
    // regular file; a bare name must be in SearchFolders or already loaded.
    [[nodiscard]] static bool CanFind(std::string_view file, const void* caller);
};

} // namespace qk
