// ZfxIniFileManager: numbered entries and free groups over one Config.
#include "platform/framework/ZfxIniFileManager.h"

#include "platform/tools/Config.h"

#include <limits.h>
#include <unistd.h>

namespace qk {

namespace {

// The group that holds the numbered entries under the names from KEY_NAMES.
constexpr std::string_view SETTINGS_GROUP = "Settings";
// Substitution stops after this many nested entries (a value naming itself).
constexpr int MAX_SUBST_DEPTH = 4;

struct KeyNameEntry {
    uint16_t key;
    const char* name;
};
// Maps entry numbers to the names written in the file; KeyName searches it linearly.
constexpr KeyNameEntry KEY_NAMES[] = {
    {ZfxIniManager::KEY_INSTALL_DIR, "InstallDir"},
    {ZfxIniManager::KEY_PROGRAM_DIR, "ProgramDir"},
    {ZfxIniManager::KEY_USERCONFIG, "UserConfig"},
    {ZfxIniManager::KEY_WORK, "Work"},
    {ZfxIniManager::KEY_PALETTE, "Palette"},
    {ZfxIniManager::KEY_MODULES, "Modules"},
    {ZfxIniManager::KEY_HTTP_PROXY_NAME, "HttpProxyName"},
    {ZfxIniManager::KEY_HTTP_PROXY_PORT, "HttpProxyPort"},
    {ZfxIniManager::KEY_SOCKS_PROXY_NAME, "SocksProxyName"},
    {ZfxIniManager::KEY_SOCKS_PROXY_PORT, "SocksProxyPort"},
};

// readlink does not end the text with a NUL, so only the returned length n is used, and one byte
// is kept back. For "/opt/app/bin/prog" this yields "/opt/app/bin". A program directly under the
// root has its slash at 0 and yields "/". A failed read or a path without a slash yields ".".
String ProgramDir()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return String(".");
    const String exe(std::string_view(buf, size_t(n)));
    const size_t slash = exe.rfind('/');
    return slash == String::npos ? String(".") : String(exe.substr(0, slash ? slash : 1));
}

} // namespace

std::unique_ptr<ZfxIniFileManager> ZfxIniFileManager::CreateForApp(std::string_view appName)
{
    return std::make_unique<ZfxIniFileManager>(
        Config::GetConfigName(Config::GetDefDirectory(), appName));
}

ZfxIniFileManager::ZfxIniFileManager(std::string_view path)
    : m_config(std::make_unique<Config>(path))
{
}

ZfxIniFileManager::~ZfxIniFileManager() = default;

const String& ZfxIniFileManager::GetFileName() const
{
    return m_config->GetPathName();
}

// Numbers missing from KEY_NAMES get a generated name, e.g. 42 becomes "Key42".
String ZfxIniFileManager::KeyName(uint16_t key)
{
    for (const KeyNameEntry& e : KEY_NAMES)
        if (e.key == key)
            return String(e.name);
    return String("Key") + std::to_string(key);
}

String ZfxIniFileManager::DefaultValue(uint16_t key) const
{
    switch (key) {
    case KEY_PROGRAM_DIR: return ProgramDir();
    // The parent of the program folder: "/opt/app/bin" gives "/opt/app". A program folder of
    // "/bin" (slash at 0) or "." (no slash) gives "/".
    case KEY_INSTALL_DIR: {
        const String prog = ProgramDir();
        const size_t slash = prog.rfind('/');
        return slash == String::npos || slash == 0 ? String("/") : String(prog.substr(0, slash));
    }
    case KEY_USERCONFIG: return Config::GetDefDirectory();
    case KEY_WORK: return GetHome();
    // These defaults contain path variables, which Get resolves, e.g. "$(inst)/lib" becomes
    // "/opt/app/lib".
    case KEY_PALETTE: return String("$(user)");
    case KEY_MODULES: return String("$(inst)/lib");
    default: return {};
    }
}

String ZfxIniFileManager::Get(uint16_t key, uint16_t index) const
{
    // SubstPathVars calls Get for each variable it finds, so a value that names itself would
    // recurse without end. The mutable depth counter returns empty at the fourth nesting, and
    // SubstPathVars then leaves that variable as written.
    if (m_substDepth >= MAX_SUBST_DEPTH)
        return {};
    String value = ReadKey(SETTINGS_GROUP, KeyName(key));
    // A stored empty value counts as absent and falls back to the default.
    if (value.empty())
        value = DefaultValue(key);
    ++m_substDepth;
    SubstPathVars(value);
    --m_substDepth;
    if (index == NO_INDEX)
        return value;
    // Picks one ";"-separated part: for "a;b", index 1 gives "b" and index 2 gives empty.
    return index < value.GetTokenCount(';') ? value.GetToken(index, ';') : String();
}

bool ZfxIniFileManager::Set(uint16_t key, std::string_view value)
{
    return WriteKey(SETTINGS_GROUP, KeyName(key), value);
}

String ZfxIniFileManager::ReadKey(std::string_view group, std::string_view key) const
{
    // The Config keeps one current group, so every access selects its group first.
    m_config->SetGroup(group);
    return m_config->ReadKey(key);
}

bool ZfxIniFileManager::WriteKey(std::string_view group, std::string_view key,
                                 std::string_view value)
{
    m_config->SetGroup(group);
    return m_config->WriteKey(key, value);
}

bool ZfxIniFileManager::DeleteKey(std::string_view group, std::string_view key)
{
    m_config->SetGroup(group);
    // A missing key reports false and leaves the file untouched.
    if (!m_config->HasKey(key))
        return false;
    m_config->DeleteKey(key);
    return true;
}

bool ZfxIniFileManager::Flush()
{
    return m_config->Flush();
}

} // namespace qk
