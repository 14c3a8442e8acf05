// ModuleSearch: where a module that a library loads by name is found (the
// folder searched besides LD_LIBRARY_PATH is that of the library this code
// is linked into).
#pragma once

#include "platform/tools/String.h"

namespace qk {

// The path to hand to the loader for `file`: a path stands as it is; a bare
// name found in LD_LIBRARY_PATH or beside this library becomes that path;
// otherwise the bare name, for the system loader's own search.
[[nodiscard]] String FindModule(const String& file);

// Whether `file` can be found, without loading it: a path must name a
// regular file; a bare name is looked for in LD_LIBRARY_PATH, beside this
// library and in the system's library folders.
[[nodiscard]] bool CanFindModule(const String& file);

} // namespace qk
