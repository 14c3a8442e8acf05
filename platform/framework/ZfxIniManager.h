// ZfxIniManager: the settings a host application keeps for the components
// it loads: numbered entries (folders, proxies), path variables and free
// configuration groups. One interface for every component that asks its
// host: the help library, the database engine's file data sources and the
// framework's modules. Hosts derive from it (the framework's own is
// ZfxIniFileManager); this header needs nothing but platform/tools, and
// its type is visible across libraries (a host passes its own to them).
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace qk {

class QK_EXPORT ZfxIniManager {
public:
    // The numbered entries components read.
    enum Key : uint16_t {
        KEY_INSTALL_DIR = 1, // installation folder (holds bin/ and lib/)
        KEY_PROGRAM_DIR = 2, // folder of the running program
        KEY_USERCONFIG = 21, // per-user configuration folder
        KEY_WORK = 23,       // start folder of file dialogs
        KEY_PALETTE = 27,    // folder of the colour table
        KEY_MODULES = 29,    // folder of loadable modules and graphic filters
        KEY_HTTP_PROXY_NAME = 105,
        KEY_HTTP_PROXY_PORT = 106, // decimal
        KEY_SOCKS_PROXY_NAME = 109,
        KEY_SOCKS_PROXY_PORT = 110, // decimal
    };
    // The index that asks for an entry's whole value.
    static constexpr uint16_t NO_INDEX = 0xFFFF;

    virtual ~ZfxIniManager() = default;

    // The value of entry `key`; with an index, the index-th of its
    // ";"-separated parts. Empty when the host has none.
    [[nodiscard]] virtual String Get(uint16_t key, uint16_t index = NO_INDEX) const = 0;

    // Replaces the path variables in `path`: $(inst), $(prog), $(user),
    // $(work) and $(home) become the installation, program, user
    // configuration, work and home folders. A variable the host has no
    // value for stays as written. The default asks Get and $HOME.
    virtual void SubstPathVars(String& path) const
    {
        struct Var {
            std::string_view name;
            uint16_t key;
        };
        static constexpr Var VARS[] = {{"$(inst)", KEY_INSTALL_DIR},
                                       {"$(prog)", KEY_PROGRAM_DIR},
                                       {"$(user)", KEY_USERCONFIG},
                                       {"$(work)", KEY_WORK},
                                       {"$(home)", 0}};
        for (const Var& v : VARS) {
            if (path.find(v.name) == String::npos)
                continue;
            String value = v.key ? Get(v.key) : GetHome();
            if (!value.empty())
                path.SearchAndReplaceAll(v.name, value);
        }
    }

    // Free configuration: key `key` of group `group`; empty when absent.
    [[nodiscard]] virtual String ReadKey(std::string_view group, std::string_view key) const
    {
        (void)group;
        (void)key;
        return {};
    }
    // Writes it (kept until the host saves its configuration); false when
    // the host keeps no configuration or refuses the name.
    virtual bool WriteKey(std::string_view group, std::string_view key, std::string_view value)
    {
        (void)group;
        (void)key;
        (void)value;
        return false;
    }

    // Saves what WriteKey changed; false when it could not be written.
    virtual bool Flush() { return true; }

protected:
    [[nodiscard]] static String GetHome()
    {
        const char* home = std::getenv("HOME");
        return home ? String(home) : String();
    }
};

} // namespace qk
