// Where the engine takes its progress texts from: the string resources of
// the editor module's resource file "zim", by numeric id.
#pragma once

#include <cstdint>
#include <string>

namespace zim {

class ZimTextSource {
public:
    virtual ~ZimTextSource() = default;
    // The text of string id; empty when there is none.
    [[nodiscard]] virtual std::string GetString(uint16_t id) const = 0;

    // The source in use. Until the module installs its own, a source that
    // reads "zim364en.json" through the platform resource manager.
    static const ZimTextSource& Active();
    // Installs source (borrowed, must outlive its use); null restores the default.
    static void SetActive(const ZimTextSource* source);
};

} // namespace zim
