// OProfile: a named profile of settings - INI sections of text keys -
// found on the configuration search path.
#pragma once

#include "platform/tools/Config.h"
#include "platform/tools/String.h"

#include <memory>
#include <string_view>
#include <vector>

namespace qk {

// The profile named "name" is the file "name.ini" in the first of these
// folders that has one: $XDG_CONFIG_HOME (default ~/.config), then each
// folder of $XDG_CONFIG_DIRS (default /etc/xdg). Section names compare
// without regard to case.
class OProfile {
public:
    // The profile's file name, or "" when there is none.
    [[nodiscard]] static String getProfileName(std::string_view name);

    // Reads the file; false when it cannot be read.
    bool open(std::string_view fileName);
    [[nodiscard]] bool isOpen() const { return m_config != nullptr; }
    // The key names of a section in file order; empty when the section is
    // absent or has no keys.
    [[nodiscard]] std::vector<String> getSectionEntries(std::string_view section) const;
    // A key's text; `def` when the section or key is absent.
    [[nodiscard]] String readString(std::string_view section, std::string_view key,
                                    std::string_view def = {}) const;

private:
    std::unique_ptr<Config> m_config;
};

} // namespace qk
