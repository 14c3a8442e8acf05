// A width and a height in pixels; cell sizes and crop sizes use it.
#pragma once

#include <cstdint>

namespace zim {

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace zim
