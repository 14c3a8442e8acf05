// ZfxIniFileManager: the framework's ini manager: numbered entries and free
// groups in one INI file per application ("<name>.ini" in the per-user
// configuration folder unless a path is given).
//
// File form: group "Settings" holds the numbered entries under readable
// names (InstallDir, ProgramDir, UserConfig, Work, Palette, Modules,
// HttpProxyName, HttpProxyPort, SocksProxyName, SocksProxyPort; other
// numbers as "Key<n>"); values may use path variables. Entries the file
// lacks have defaults: the installation folder is the parent of the
// program's folder, the user configuration folder is $XDG_CONFIG_HOME (or
// ~/.config), work is $HOME, the palette folder is the user configuration
// folder, modules live in $(inst)/lib; proxies are empty.
#pragma once

#include "platform/framework/ZfxIniManager.h"

#include <memory>

namespace qk {

class Config;

class ZfxIniFileManager : public ZfxIniManager {
public:
    // The file `path`, or "<appName>.ini" in the user configuration folder.
    static std::unique_ptr<ZfxIniFileManager> CreateForApp(std::string_view appName);
    explicit ZfxIniFileManager(std::string_view path);
    ~ZfxIniFileManager() override;

    [[nodiscard]] String Get(uint16_t key, uint16_t index = NO_INDEX) const override;
    // Sets entry `key` (written on Flush); false for a value the file cannot hold.
    bool Set(uint16_t key, std::string_view value);
    [[nodiscard]] String ReadKey(std::string_view group, std::string_view key) const override;
    bool WriteKey(std::string_view group, std::string_view key, std::string_view value) override;
    bool DeleteKey(std::string_view group, std::string_view key);
    bool Flush() override;

    [[nodiscard]] const String& GetFileName() const;

    // The readable name of a numbered entry in the file.
    [[nodiscard]] static String KeyName(uint16_t key);

private:
    [[nodiscard]] String DefaultValue(uint16_t key) const;

    std::unique_ptr<Config> m_config;
    mutable int m_substDepth = 0; // guards values that name themselves
};

} // namespace qk
