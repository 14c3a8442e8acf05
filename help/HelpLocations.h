// Where the help library finds its files: the suite ini ("zorpa"), the help
// ini ("zhelp") and help files along the search paths.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

namespace qk {

// The full path of the suite ini (`suite`) or the help ini. Always a path:
// when no file is found anywhere it is the help ini's name in the per-user
// configuration directory. The answer is cached for the process. With
// `fileName`, the answer is that file in the ini's configured directory
// ([Directories-UNIX] Config-Dir) or beside the ini, and nothing is cached.
QK_EXPORT String FindININame(bool suite, const char* fileName);

// The help file `name`: as given, beside the program, along "HELP", along
// "HELPPATH" (first existing hit); the result is made absolute either way.
QK_EXPORT String FindHelpFile(const String& name);

} // namespace qk
