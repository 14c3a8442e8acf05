// Point: an integer position in whatever unit the context uses (pixels, or
// the logical unit of a map mode); x grows to the right, y downwards.
#pragma once

namespace qk {

struct Point {
    long x = 0;
    long y = 0;
    constexpr Point() = default;
    constexpr Point(long px, long py) : x(px), y(py) {}
    constexpr long X() const { return x; }
    constexpr long Y() const { return y; }
    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Point&) const = default;
};

} // namespace qk
