// MailLibrary: the mail library the viewer's internet session comes through.
#include "helpviewer/MailLibrary.h"

#include "platform/tools/DebugLog.h"
#include "platform/tools/ModuleSearch.h"
#include "platform/tools/String.h"

#include <dlfcn.h>

namespace qk::viewer {

void LoadMailLibrary()
{
    // The symbol is already visible in the process, so the library was loaded or linked before.
    if (dlsym(RTLD_DEFAULT, "CreateINetWrapper") != nullptr)
        return;
    const String path =
        ModuleSearch::Find("libmailcore.so", reinterpret_cast<const void*>(&LoadMailLibrary));
    // RTLD_GLOBAL lets the help library's later symbol lookups find the entry points. When the
    // file is not found, nothing is loaded and nothing is logged.
    if (!path.empty() && dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) == nullptr)
        DebugLog("mail", String("cannot load the mail library: ") + dlerror());
}

} // namespace qk::viewer
