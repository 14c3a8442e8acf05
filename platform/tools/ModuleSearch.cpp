// ModuleSearch over the dynamic loader's own answers: dladdr1 for the object
// holding an address, dl_iterate_phdr for the objects loaded, and
// dlinfo(RTLD_DI_SERINFO) for an object's search list, so no folder is
// written down here. Every answer is computed afresh; nothing is cached.
#include "platform/tools/ModuleSearch.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace qk {

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

String FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return String(path.substr(0, slash == 0 ? 1 : slash));
}

String ProgramPath()
{
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? String(std::string(exe, size_t(n))) : String();
}

// The loader's record of the object holding `address`, or null.
link_map* ObjectOf(const void* address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0)
        return nullptr;
    return map;
}

// The absolute path of a loaded object: the program has no name in the
// loader's list, and a library's recorded name may be relative.
String PathOf(const link_map* map)
{
    if (map->l_name == nullptr || map->l_name[0] == '\0')
        return ProgramPath();
    char resolved[PATH_MAX];
    if (::realpath(map->l_name, resolved) == nullptr)
        return String(std::string(map->l_name));
    return String(std::string(resolved));
}

struct CloseHandle {
    void operator()(void* handle) const { ::dlclose(handle); }
};

} // namespace

String ModuleSearch::FolderOf(const void* address)
{
    const link_map* map = ObjectOf(address);
    return map ? FolderOfPath(PathOf(map)) : String();
}

String ModuleSearch::LoadedPath(std::string_view fileName)
{
    struct Search {
        std::string_view name;
        String found;
    } search{fileName, {}};
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = path.rfind('/');
            const std::string_view name =
                slash == std::string_view::npos ? path : path.substr(slash + 1);
            if (!name.empty() && name == s->name) {
                s->found = String(path);
                return 1; // stop
            }
            return 0;
        },
        &search);
    return search.found;
}

std::vector<String> ModuleSearch::SearchFolders(const void* caller)
{
    std::vector<String> folders;
    const link_map* map = ObjectOf(caller);
    if (!map)
        return folders;
    // A counted handle on the object that is loaded already (the program's
    // handle for the program); RTLD_NOLOAD never loads anything.
    const bool program = map->l_name == nullptr || map->l_name[0] == '\0';
    std::unique_ptr<void, CloseHandle> handle(
        program ? ::dlopen(nullptr, RTLD_LAZY) : ::dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD));
    if (!handle)
        return folders;
    Dl_serinfo size{};
    if (::dlinfo(handle.get(), RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size < sizeof size)
        return folders;
    std::unique_ptr<char[]> buffer(new char[size.dls_size]);
    auto* info = new (buffer.get()) Dl_serinfo(size);
    if (::dlinfo(handle.get(), RTLD_DI_SERINFOSIZE, info) != 0 ||
        ::dlinfo(handle.get(), RTLD_DI_SERINFO, info) != 0)
        return folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i) {
        std::string folder = info->dls_serpath[i].dls_name ? info->dls_serpath[i].dls_name : "";
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (!folder.empty())
            folders.emplace_back(std::move(folder));
    }
    return folders;
}

String ModuleSearch::Find(std::string_view file, const void* caller)
{
    if (file.empty() || file.find('/') != std::string_view::npos)
        return String(file);
    for (const String& folder : SearchFolders(caller)) {
        std::string path = folder + "/" + std::string(file);
        if (IsRegularFile(path))
            return String(std::move(path));
    }
    return String(file);
}

bool ModuleSearch::CanFind(std::string_view file, const void* caller)
{
    if (file.empty())
        return false;
    if (file.find('/') != std::string_view::npos)
        return IsRegularFile(std::string(file));
    return Find(file, caller).find('/') != std::string::npos || !LoadedPath(file).empty();
}

} // namespace qk
