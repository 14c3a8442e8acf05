// GalleryTheme: the theme file through Config (written through a temporary
// file, so a reader never sees half a theme).
#include "platform/framework/GalleryTheme.h"

#include "platform/tools/Config.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qk {

namespace {
// Group names are matched case-insensitively on read (see IsPictureGroup), but Save writes them
// exactly as spelled here.
constexpr const char* GROUP_THEME = "Theme";
constexpr const char* GROUP_PICTURE = "Picture";

// Keeps only the last path component, so "/home/me/pictures/tulip.jpg" gives "tulip.jpg"; AddEntry
// uses this as the title when none is given.
String BaseName(const String& file)
{
    return String(std::filesystem::path(std::string(file)).filename().string());
}

// A prefix test ignoring case, so "Picture1", "picture7", "PICTURES" and a bare "Picture" all
// count, while "Theme" does not.
bool IsPictureGroup(const String& name)
{
    const std::string_view prefix = GROUP_PICTURE;
    return name.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), name.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}
} // namespace

bool GalleryTheme::Load(const String& path)
{
    // The old contents are dropped before any check, so a failed load leaves an empty theme that
    // still remembers `path`.
    m_path = path;
    m_name.clear();
    m_entries.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::string(path), ec))
        return false;
    Config config(path);
    if (!config.IsFileRead())
        return false;
    config.SetGroup(GROUP_THEME);
    m_name = config.ReadKey("Name");
    // With no Name key, the theme is named after the file without its extension: "flowers.gallery"
    // gives "flowers".
    if (m_name.empty())
        m_name = String(std::filesystem::path(std::string(path)).stem().string());
    // Groups are visited in the order Config reports them, which sets the entry order; a picture
    // group without a File key adds nothing.
    for (uint16_t i = 0; i < config.GetGroupCount(); ++i) {
        const String group = config.GetGroupName(i);
        if (!IsPictureGroup(group))
            continue;
        // Switching groups inside the loop is fine because each pass reads only the current
        // group's keys.
        config.SetGroup(group);
        const String file = config.ReadKey("File");
        if (file.empty())
            continue;
        AddEntry(file, config.ReadKey("Title"));
    }
    return true;
}

bool GalleryTheme::Save(const String& path)
{
    // An empty argument saves over the theme's own file; a theme never loaded or saved has no path
    // and fails here.
    const String target = path.empty() ? m_path : path;
    if (target.empty())
        return false;
    {
        // Written anew: remove what an older version of the file held.
        std::error_code ec;
        // Everything is written to "<target>.new" first; any earlier leftover of that name is
        // removed so stale groups cannot survive in it.
        std::filesystem::path tmp = std::string(target) + ".new";
        std::filesystem::remove(tmp, ec);
        Config config(String(tmp.string()));
        config.SetGroup(GROUP_THEME);
        if (!config.WriteKey("Name", m_name))
            return false;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            // Groups are renumbered from 1 in list order, so after RemoveEntry the file holds
            // Picture1..PictureN with no gaps.
            config.SetGroup(String(GROUP_PICTURE) + std::to_string(i + 1));
            if (!config.WriteKey("File", m_entries[i].file) ||
                !config.WriteKey("Title", m_entries[i].title))
                return false;
        }
        if (!config.Flush())
            return false;
        // The rename replaces the target only after Flush succeeded, so readers see either the old
        // file or the complete new one.
        std::filesystem::rename(tmp, std::string(target), ec);
        if (ec)
            return false;
    }
    // The path is adopted only after a successful rename, so later Save() calls with no argument
    // go to the new location.
    m_path = target;
    return true;
}

const GalleryEntry* GalleryTheme::GetEntry(size_t index) const
{
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

String GalleryTheme::GetFilePath(size_t index) const
{
    const GalleryEntry* entry = GetEntry(index);
    if (!entry)
        return {};
    const std::filesystem::path file(std::string(entry->file));
    // Absolute names are returned unchanged; a theme with no path has no folder to resolve
    // against, so the stored name is returned as it is.
    if (file.is_absolute() || m_path.empty())
        return entry->file;
    // For example, m_path "/themes/flowers.gallery" and file "rose.png" give "/themes/rose.png".
    return String((std::filesystem::path(std::string(m_path)).parent_path() / file).string());
}

void GalleryTheme::AddEntry(const String& file, const String& title)
{
    m_entries.push_back({file, title.empty() ? BaseName(file) : title});
}

bool GalleryTheme::RemoveEntry(size_t index)
{
    if (index >= m_entries.size())
        return false;
    // Later entries move down by one, so indexes held by callers past `index` now refer to the
    // next picture.
    m_entries.erase(m_entries.begin() + long(index));
    return true;
}

std::vector<String> GalleryTheme::ListThemes(const String& folder)
{
    std::vector<String> themes;
    std::error_code ec;
    // Any directory error ends the scan quietly and keeps the files found so far; a missing folder
    // gives an empty list.
    for (std::filesystem::directory_iterator it(std::string(folder), ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == EXTENSION && it->is_regular_file(ec))
            themes.emplace_back(it->path().string());
    // Every path shares the folder prefix, so sorting whole paths orders them by file name.
    std::sort(themes.begin(), themes.end());
    return themes;
}

} // namespace qk
