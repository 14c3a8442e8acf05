// A position in image coordinates: x from the left, y from the top.
#pragma once

#include <cstdint>

namespace zim {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

} // namespace zim
