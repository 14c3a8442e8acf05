// The view frame an operation is called for: it makes the progress
// indicator on the frame's document.
#pragma once

#include "imageedit/engine/ZimProgress.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zim {

class ZimViewFrame {
public:
    virtual ~ZimViewFrame() = default;
    // A progress indicator with the given text and range; may be null when
    // the frame shows none. It is destroyed when the operation returns.
    virtual std::unique_ptr<ZimProgress> CreateProgress(const std::string& text,
                                                        uint32_t range) = 0;
};

} // namespace zim
