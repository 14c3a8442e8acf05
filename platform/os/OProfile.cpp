// OProfile: the search path, over the tools library's INI reader. The file
// is only read: Config writes back only what was changed, and nothing is.
#include "platform/os/OProfile.h"

#include <cstdlib>
#include <sys/stat.h>

namespace qk {

namespace {

bool isFile(const String& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

String OProfile::getProfileName(std::string_view name)
{
    // An empty name returns "" at once, before any folder is probed.
    if (name.empty())
        return {};
    // The user's own folder is tried first and wins over every system folder.
    const String user = Config::GetConfigName(Config::GetDefDirectory(), name);
    if (isFile(user))
        return user;
    // When XDG_CONFIG_DIRS is unset or empty, /etc/xdg is the only system folder searched.
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    const std::string_view list = dirs && *dirs ? dirs : "/etc/xdg";
    size_t start = 0;
    // The loop walks the colon-separated entries, and `<=` lets the last entry count when no colon
    // follows it; for "a::b" it tries "a" and then "b", and skips the empty middle entry because
    // end == start; after "b", start becomes 5, past the size 4, and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        if (end > start) {
            const String path = Config::GetConfigName(list.substr(start, end - start), name);
            if (isFile(path))
                return path;
        }
        start = end + 1;
    }
    return {};
}

bool OProfile::open(std::string_view fileName)
{
    // The new Config is kept only once it has read its file, so a failed open leaves any profile
    // opened before still in place.
    auto config = std::make_unique<Config>(fileName);
    if (!config->IsFileRead())
        return false;
    m_config = std::move(config);
    return true;
}

std::vector<String> OProfile::getSectionEntries(std::string_view section) const
{
    std::vector<String> out;
    if (!m_config || !m_config->HasGroup(section))
        return out;
    // Each reading method selects its section before it reads, so no call depends on the group an
    // earlier call left current in the shared Config.
    m_config->SetGroup(section);
    for (uint16_t i = 0, n = m_config->GetKeyCount(); i < n; ++i)
        out.push_back(m_config->GetKeyName(i));
    return out;
}

String OProfile::readString(std::string_view section, std::string_view key,
                            std::string_view def) const
{
    if (!m_config || !m_config->HasGroup(section))
        return String(def);
    m_config->SetGroup(section);
    return m_config->ReadKey(key, def);
}

} // namespace qk
