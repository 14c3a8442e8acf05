// Point, Size and Rectangle: the integer geometry of windows and devices.
//
// Coordinates are `long` in whatever unit the context uses (pixels or the
// logical unit of a map mode). A Rectangle keeps inclusive edges; an empty
// rectangle has RECT_EMPTY as its right and bottom edge, so a Rectangle built
// from a zero or negative size is empty rather than inverted.
#pragma once

#include <algorithm>

namespace qk {

inline constexpr long RECT_EMPTY = -32767;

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

struct Size {
    long width = 0;
    long height = 0;
    constexpr Size() = default;
    constexpr Size(long w, long h) : width(w), height(h) {}
    constexpr long Width() const { return width; }
    constexpr long Height() const { return height; }
    constexpr bool operator==(const Size&) const = default;
};

struct Rectangle {
    long left = 0;
    long top = 0;
    long right = RECT_EMPTY;
    long bottom = RECT_EMPTY;

    constexpr Rectangle() = default;
    constexpr Rectangle(long l, long t, long r, long b) : left(l), top(t), right(r), bottom(b) {}
    // A size of zero or less in either direction gives an empty rectangle at pos.
    constexpr Rectangle(Point pos, Size size) : left(pos.x), top(pos.y)
    {
        if (size.width > 0 && size.height > 0) {
            right = pos.x + size.width - 1;
            bottom = pos.y + size.height - 1;
        }
    }

    [[nodiscard]] constexpr bool IsEmpty() const
    {
        return right == RECT_EMPTY || bottom == RECT_EMPTY || right < left || bottom < top;
    }
    [[nodiscard]] constexpr long GetWidth() const { return IsEmpty() ? 0 : right - left + 1; }
    [[nodiscard]] constexpr long GetHeight() const { return IsEmpty() ? 0 : bottom - top + 1; }
    [[nodiscard]] constexpr Size GetSize() const { return {GetWidth(), GetHeight()}; }
    [[nodiscard]] constexpr Point TopLeft() const { return {left, top}; }
    [[nodiscard]] constexpr Point BottomRight() const { return {right, bottom}; }
    [[nodiscard]] constexpr bool IsInside(Point p) const
    {
        return !IsEmpty() && p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    // Intersection; empty when the two do not overlap.
    [[nodiscard]] constexpr Rectangle GetIntersection(const Rectangle& o) const
    {
        if (IsEmpty() || o.IsEmpty())
            return {};
        Rectangle r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                    std::min(bottom, o.bottom));
        return r.IsEmpty() ? Rectangle() : r;
    }
    // Smallest rectangle holding both; an empty operand is ignored.
    [[nodiscard]] constexpr Rectangle GetUnion(const Rectangle& o) const
    {
        if (IsEmpty())
            return o;
        if (o.IsEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    constexpr void Move(long dx, long dy)
    {
        left += dx;
        top += dy;
        if (right != RECT_EMPTY)
            right += dx;
        if (bottom != RECT_EMPTY)
            bottom += dy;
    }
    constexpr bool operator==(const Rectangle&) const = default;
};

} // namespace qk
