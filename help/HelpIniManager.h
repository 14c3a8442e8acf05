// HelpIniManager: the settings a host application framework keeps by numeric
// key, as the help library asks for them. A host installs one with
// HelpDLL::SetIniManager; without one the library reads the suite ini.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class QK_EXPORT HelpIniManager {
public:
    // The keys the library reads.
    enum Key : uint16_t {
        KEY_CONFIG_DIR = 21,   // per-user config directory (help's is its "help" sub-folder)
        KEY_MODULES_PATH = 29, // folder of the graphic filters and their install.ini
        KEY_HTTP_PROXY_NAME = 105,
        KEY_HTTP_PROXY_PORT = 106, // decimal
        KEY_SOCKS_PROXY_NAME = 109,
        KEY_SOCKS_PROXY_PORT = 110, // decimal
    };
    // The index that asks for the key's one value.
    static constexpr uint16_t NO_INDEX = 0xFFFF;

    virtual ~HelpIniManager();
    // The value of `key`; empty when the host has none.
    [[nodiscard]] virtual String Get(uint16_t key, uint16_t index = NO_INDEX) const = 0;
};

} // namespace qk
