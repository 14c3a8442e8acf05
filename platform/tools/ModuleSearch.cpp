// ModuleSearch: finding a module before it is loaded.
//
// A bare name is looked for by us first in LD_LIBRARY_PATH and then in this
// library's own folder (its $ORIGIN run path), and only then left to the
// system loader for its cache and default folders. Doing the first steps
// ourselves keeps the search the same whoever the loader takes for the
// caller (a sanitizer's dlopen interceptor, for one, hides our run path).
#include "platform/tools/ModuleSearch.h"

#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace qk {

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The bare name `file` in LD_LIBRARY_PATH or beside this library, or "".
std::string FindInOwnPath(const std::string& file)
{
    std::string dirs;
    if (const char* env = std::getenv("LD_LIBRARY_PATH"))
        dirs = env;
    dirs += ":" + OwnFolder();
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && IsRegularFile(dir + "/" + file))
            return dir + "/" + file;
        start = end + 1;
    }
    return {};
}

const char* const kSystemFolders[] = {
    "/lib/x86_64-linux-gnu",
    "/usr/lib/x86_64-linux-gnu",
    "/lib64",
    "/usr/lib64",
    "/lib",
    "/usr/lib",
    "/usr/local/lib",
};

} // namespace

String FindModule(const String& file)
{
    if (file.find('/') == std::string::npos) {
        if (std::string found = FindInOwnPath(file); !found.empty())
            return String(std::move(found));
    }
    return file;
}

bool CanFindModule(const String& file)
{
    if (file.empty())
        return false;
    if (file.find('/') != std::string::npos)
        return IsRegularFile(file);
    if (!FindInOwnPath(file).empty())
        return true;
    for (const char* dir : kSystemFolders) {
        if (IsRegularFile(std::string(dir) + "/" + file))
            return true;
    }
    return false;
}

} // namespace qk
