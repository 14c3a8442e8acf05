// ResMgr: finding resource files, language fallback and typed lookups.
//
// A manager owns shared references to at most two parsed files: the file of
// its language and, unless that language is English, the English file.
// Lookups try them in that order; the first file holding the id answers,
// even if its record is malformed (the error is reported, not hidden by the
// fallback). The last error text is kept per manager under a mutex, so
// concurrent lookups never corrupt it.
#include "platform/resources/ResMgr.h"

#include "platform/resources/ResFile.h"
#include "platform/resources/ResReader.h"
#include "platform/tools/ModuleSearch.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace qk {

namespace {

// Language code by primary language (the low 10 bits of a Windows language
// id), so that every regional variant (1031, 2055, 3079 ... for German)
// shares its language's files.
struct LangCode {
    uint16_t primary;
    const char* code;
};
constexpr LangCode LANG_CODES[] = {
    {0x06, "da"}, {0x07, "de"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"},
    {0x10, "it"}, {0x13, "nl"}, {0x14, "no"}, {0x16, "pt"}, {0x1D, "sv"},
};
constexpr const char* FALLBACK_LANG = "en";

bool IsFile(const String& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder of the shared object (or program) this code was linked into.
// Each library links its own copy of this code, so the answer is the folder
// of the library that asks.
String OwnModuleDir()
{
    String dir = ModuleSearch::FolderOf(reinterpret_cast<const void*>(&OwnModuleDir));
    return dir.empty() ? String(".") : dir;
}

// Folders searched for resource files, in order.
std::vector<String> SearchDirs()
{
    std::vector<String> dirs;
    if (const char* env = std::getenv("QK_RES_PATH")) {
        std::string_view list(env);
        while (!list.empty()) {
            size_t colon = list.find(':');
            std::string_view dir = list.substr(0, colon);
            if (!dir.empty())
                dirs.emplace_back(dir);
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    String own = OwnModuleDir();
    dirs.push_back(own + "/res");
    dirs.push_back(own + "/../lib/res"); // programs in bin/, resources beside lib/
    return dirs;
}

String FindFile(const std::vector<String>& dirs, const String& name)
{
    for (const String& dir : dirs) {
        String path(dir + "/" + name);
        if (IsFile(path))
            return path;
    }
    return String();
}

} // namespace

class ResMgrImpl {
public:
    String m_base;
    String m_langCode;
    std::vector<std::shared_ptr<const ResFile>> m_files; // own language first, then English
    mutable std::mutex m_errorMutex;
    mutable String m_error;

    void SetError(String text) const
    {
        std::lock_guard lock(m_errorMutex);
        m_error = std::move(text);
    }

    // The first file holding id in section, or nullptr with an error set.
    const ResFile* Locate(std::string_view section, uint32_t id, const nlohmann::json*& node) const
    {
        for (const auto& file : m_files) {
            node = file->Find(section, id);
            if (node)
                return file.get();
        }
        String names;
        for (const auto& file : m_files)
            names += (names.empty() ? "" : " or ") + file->GetName();
        SetError(
            String("no " + std::string(section) + " entry " + std::to_string(id) + " in " + names));
        return nullptr;
    }

    template <typename T, typename Read>
    std::optional<T> Lookup(std::string_view section, uint32_t id, Read read) const
    {
        const nlohmann::json* node = nullptr;
        const ResFile* file = Locate(section, id, node);
        if (!file)
            return std::nullopt;
        String error;
        ResReader reader(file->GetDir());
        std::optional<T> result = read(reader, *node, error);
        if (!result)
            SetError(String(file->GetName() + ": " + std::string(section) + " " +
                            std::to_string(id) + ": " + error));
        return result;
    }
};

std::unique_ptr<ResMgr> ResMgr::CreateResMgr(std::string_view base, uint16_t language,
                                             String* error)
{
    auto fail = [&](String text) -> std::unique_ptr<ResMgr> {
        if (error)
            *error = std::move(text);
        return nullptr;
    };
    if (base.empty() || base.find('/') != std::string_view::npos ||
        base.find('\0') != std::string_view::npos)
        return fail(String("invalid resource base name \"" + std::string(base) + "\""));

    auto impl = std::make_unique<ResMgrImpl>();
    impl->m_base = String(base);
    std::vector<String> dirs = SearchDirs();
    String missing;
    for (String lang : {GetLang(language, 0), String(FALLBACK_LANG)}) {
        if (!impl->m_files.empty() && lang == impl->m_langCode)
            continue;
        String name(impl->m_base + "364" + lang + ".json");
        String path = FindFile(dirs, name);
        if (path.empty()) {
            missing += (missing.empty() ? "" : " or ") + name;
            continue;
        }
        String loadError;
        std::shared_ptr<const ResFile> file = ResFile::Load(path, loadError);
        if (!file) {
            // A broken file is an error even when another language could answer.
            return fail(loadError);
        }
        if (impl->m_files.empty())
            impl->m_langCode = lang;
        impl->m_files.push_back(std::move(file));
    }
    if (impl->m_files.empty()) {
        String where;
        for (const String& dir : dirs)
            where += (where.empty() ? "" : ", ") + dir;
        return fail(String("resource file " + missing + " not found in " + where));
    }
    return std::unique_ptr<ResMgr>(new ResMgr(std::move(impl)));
}

String ResMgr::GetLang(uint16_t language, uint16_t priority)
{
    if (priority == 0) {
        uint16_t primary = language & 0x3FF;
        for (const LangCode& l : LANG_CODES)
            if (l.primary == primary)
                return String(std::string(l.code));
    }
    return String(std::string(FALLBACK_LANG));
}

ResMgr::ResMgr(std::unique_ptr<ResMgrImpl> impl) : m_impl(std::move(impl)) {}
ResMgr::~ResMgr() = default;

std::optional<String> ResMgr::GetString(uint32_t id) const
{
    return m_impl->Lookup<String>(
        "strings", id,
        [](const ResReader& r, const nlohmann::json& n, String& e) { return r.ReadString(n, e); });
}

bool ResMgr::HasString(uint32_t id) const
{
    for (const auto& file : m_impl->m_files)
        if (const nlohmann::json* node = file->Find("strings", id); node && node->is_string())
            return true;
    return false;
}

std::optional<std::vector<ResStringListEntry>> ResMgr::GetStringList(uint32_t id) const
{
    return m_impl->Lookup<std::vector<ResStringListEntry>>(
        "stringlists", id, [](const ResReader& r, const nlohmann::json& n, String& e) {
            return r.ReadStringList(n, e);
        });
}

std::optional<ResImage> ResMgr::GetImage(uint32_t id) const
{
    return m_impl->Lookup<ResImage>("images", id,
                                    [id](const ResReader& r, const nlohmann::json& n, String& e) {
                                        return r.ReadImage(n, id, e);
                                    });
}

std::optional<ResMenu> ResMgr::GetMenu(uint32_t id) const
{
    return m_impl->Lookup<ResMenu>("menus", id,
                                   [id](const ResReader& r, const nlohmann::json& n, String& e) {
                                       return r.ReadMenu(n, id, e);
                                   });
}

std::optional<ResToolBox> ResMgr::GetToolBox(uint32_t id) const
{
    return m_impl->Lookup<ResToolBox>("toolboxes", id,
                                      [id](const ResReader& r, const nlohmann::json& n, String& e) {
                                          return r.ReadToolBox(n, id, e);
                                      });
}

std::optional<ResAccelerator> ResMgr::GetAccelerator(uint32_t id) const
{
    return m_impl->Lookup<ResAccelerator>("accelerators", id,
                                          [id](const ResReader& r, const nlohmann::json& n,
                                               String& e) { return r.ReadAccelerator(n, id, e); });
}

namespace {
auto DialogReader(uint32_t id, ResDialogType type)
{
    return [id, type](const ResReader& r, const nlohmann::json& n, String& e) {
        return r.ReadDialog(n, id, type, e);
    };
}
} // namespace

std::optional<ResDialog> ResMgr::GetDialog(uint32_t id) const
{
    return m_impl->Lookup<ResDialog>("dialogs", id, DialogReader(id, ResDialogType::Dialog));
}

std::optional<ResDialog> ResMgr::GetTabDialog(uint32_t id) const
{
    return m_impl->Lookup<ResDialog>("tabdialogs", id, DialogReader(id, ResDialogType::TabDialog));
}

std::optional<ResDialog> ResMgr::GetTabPage(uint32_t id) const
{
    return m_impl->Lookup<ResDialog>("tabpages", id, DialogReader(id, ResDialogType::TabPage));
}

String ResMgr::GetError() const
{
    std::lock_guard lock(m_impl->m_errorMutex);
    return m_impl->m_error;
}

const String& ResMgr::GetBaseName() const
{
    return m_impl->m_base;
}
const String& ResMgr::GetLangCode() const
{
    return m_impl->m_langCode;
}
const String& ResMgr::GetFileName() const
{
    return m_impl->m_files.front()->GetPath();
}

} // namespace qk
