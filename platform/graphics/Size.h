// Size: an integer width and height in the unit of the context (pixels, or
// the logical unit of a map mode).
#pragma once

namespace qk {

struct Size {
    long width = 0;
    long height = 0;
    constexpr Size() = default;
    constexpr Size(long w, long h) : width(w), height(h) {}
    constexpr long Width() const { return width; }
    constexpr long Height() const { return height; }
    constexpr bool operator==(const Size&) const = default;
};

} // namespace qk
