// ZfxExplorer: the application's explorer, the window a user picks entries
// from (the gallery's pictures). Commands ask it for the entry chosen now.
#pragma once

#include "platform/tools/String.h"

#include <cstddef>
#include <optional>

namespace qk {

// One entry of the explorer: a picture of a gallery theme.
struct ZfxExplorerContent {
    String theme; // the theme file
    size_t index; // the picture in it
};

class ZfxExplorer {
public:
    ZfxExplorer();
    virtual ~ZfxExplorer();
    ZfxExplorer(const ZfxExplorer&) = delete;
    ZfxExplorer& operator=(const ZfxExplorer&) = delete;

    // The entry chosen in this explorer; none when nothing is chosen.
    [[nodiscard]] virtual std::optional<ZfxExplorerContent> GetCurrent() const = 0;

    // The application's explorer (the latest one made that still exists).
    [[nodiscard]] static ZfxExplorer* Get();
    // Its chosen entry; none without an explorer or a choice.
    [[nodiscard]] static std::optional<ZfxExplorerContent> GetCurrentContent();
};

} // namespace qk
