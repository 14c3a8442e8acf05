// ResFile: parsing, indexing and caching of resource files.
//
// A file is parsed once per process as long as its size and modification
// time stay the same; the cache hands out shared, immutable ResFile objects,
// so managers of the same base name share one parse. At load every section
// must be an object whose keys are decimal ids (no sign, no leading zero,
// at most 4294967295); top-level keys starting with "_" are comments. The
// records themselves are checked when they are looked up (ResReader), so a
// malformed record fails only its own lookup.
#include "platform/resources/ResFile.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace qk {

namespace {

constexpr std::array<std::string_view, 9> SECTIONS = {
    "strings",      "stringlists", "images",     "menus",    "toolboxes",
    "accelerators", "dialogs",     "tabdialogs", "tabpages",
};

// Resource files are small; a larger file is a mistake, not a resource.
constexpr std::streamsize MAX_FILE_SIZE = 16 * 1024 * 1024;

std::optional<uint32_t> ParseId(std::string_view key)
{
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0'))
        return std::nullopt;
    uint64_t v = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
    if (ec != std::errc() || end != key.data() + key.size() || v > UINT32_MAX)
        return std::nullopt;
    return uint32_t(v);
}

struct CacheEntry {
    std::weak_ptr<const ResFile> file;
    off_t size = 0;
    struct timespec mtime {};
};

std::mutex g_cacheMutex;
std::map<String, CacheEntry>& Cache()
{
    static std::map<String, CacheEntry> cache;
    return cache;
}

} // namespace

class ResFileIndex {
public:
    std::unordered_map<std::string_view, std::unordered_map<uint32_t, const nlohmann::json*>>
        sections;
};

ResFile::ResFile(String path, std::unique_ptr<nlohmann::json> root,
                 std::unique_ptr<ResFileIndex> index)
    : m_path(std::move(path)), m_root(std::move(root)), m_index(std::move(index))
{
    size_t slash = m_path.rfind('/');
    m_dir = slash == std::string::npos ? String(".") : String(m_path.substr(0, slash));
}

ResFile::~ResFile() = default;

String ResFile::GetName() const
{
    size_t slash = m_path.rfind('/');
    return slash == std::string::npos ? m_path : String(m_path.substr(slash + 1));
}

bool ResFile::IsKnownSection(std::string_view section)
{
    for (std::string_view s : SECTIONS)
        if (s == section)
            return true;
    return false;
}

const nlohmann::json* ResFile::Find(std::string_view section, uint32_t id) const
{
    auto sec = m_index->sections.find(section);
    if (sec == m_index->sections.end())
        return nullptr;
    auto it = sec->second.find(id);
    return it == sec->second.end() ? nullptr : it->second;
}

std::vector<uint32_t> ResFile::GetIds(std::string_view section) const
{
    std::vector<uint32_t> ids;
    if (auto sec = m_index->sections.find(section); sec != m_index->sections.end())
        for (const auto& [id, node] : sec->second)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::shared_ptr<const ResFile> ResFile::Parse(const String& path, std::string_view text,
                                              String& error)
{
    auto root = std::make_unique<nlohmann::json>(
        nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false));
    if (root->is_discarded()) {
        error = "resource file " + path + " is not valid JSON";
        return nullptr;
    }
    if (!root->is_object()) {
        error = "resource file " + path + ": the top level is not an object";
        return nullptr;
    }

    auto index = std::make_unique<ResFileIndex>();
    for (auto& [key, value] : root->items()) {
        if (!key.empty() && key[0] == '_')
            continue;
        auto known = std::find(SECTIONS.begin(), SECTIONS.end(), key);
        if (known == SECTIONS.end()) {
            error = "resource file " + path + ": unknown section \"" + key + "\"";
            return nullptr;
        }
        if (!value.is_object()) {
            error = "resource file " + path + ": section \"" + key + "\" is not an object";
            return nullptr;
        }
        auto& ids = index->sections[*known];
        for (auto& [idText, record] : value.items()) {
            std::optional<uint32_t> id = ParseId(idText);
            if (!id) {
                error = "resource file " + path + ": section \"" + key + "\": \"" + idText +
                        "\" is not a resource id";
                return nullptr;
            }
            ids[*id] = &record;
        }
    }

    return std::shared_ptr<const ResFile>(new ResFile(path, std::move(root), std::move(index)));
}

std::shared_ptr<const ResFile> ResFile::Load(const String& path, String& error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "resource file " + path + " not found";
        return nullptr;
    }

    std::lock_guard lock(g_cacheMutex);
    CacheEntry& entry = Cache()[path];
    if (auto cached = entry.file.lock(); cached && entry.size == st.st_size &&
                                         entry.mtime.tv_sec == st.st_mtim.tv_sec &&
                                         entry.mtime.tv_nsec == st.st_mtim.tv_nsec)
        return cached;

    if (st.st_size > MAX_FILE_SIZE) {
        error = "resource file " + path + " is too large";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = "resource file " + path + " cannot be read";
        return nullptr;
    }

    std::shared_ptr<const ResFile> file = Parse(path, text.str(), error);
    if (!file)
        return nullptr;
    entry.file = file;
    entry.size = st.st_size;
    entry.mtime = st.st_mtim;
    return file;
}

} // namespace qk
