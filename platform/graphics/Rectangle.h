// Rectangle: integer edges, inclusive, in the unit of the context.
//
// The platform marks an empty side by RECT_EMPTY as the right or bottom
// edge, so a rectangle built from a size of 0 (or less) is empty rather than
// inverted. Two questions are kept apart:
//  - IsMarkedEmpty: right or bottom is the marker. Callers that pass "no
//    rectangle" (the image engine's whole-picture choice) test this.
//  - IsEmpty: the rectangle covers no point: marked, or inverted.
#pragma once

#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

#include <algorithm>
#include <climits>

namespace qk {

inline constexpr long RECT_EMPTY = -32767;

struct Rectangle {
    long left = 0;
    long top = 0;
    long right = RECT_EMPTY;
    long bottom = RECT_EMPTY;

    constexpr Rectangle() = default;
    constexpr Rectangle(long l, long t, long r, long b) : left(l), top(t), right(r), bottom(b) {}
    // right = x + width - 1, bottom = y + height - 1; a side of zero or less,
    // or one whose edge would not fit a long, is marked empty.
    constexpr Rectangle(Point pos, Size size) : left(pos.x), top(pos.y)
    {
        long r = 0, b = 0;
        if (size.width > 0 && !__builtin_add_overflow(pos.x, size.width - 1, &r))
            right = r;
        if (size.height > 0 && !__builtin_add_overflow(pos.y, size.height - 1, &b))
            bottom = b;
    }

    [[nodiscard]] constexpr bool IsMarkedEmpty() const
    {
        return right == RECT_EMPTY || bottom == RECT_EMPTY;
    }
    [[nodiscard]] constexpr bool IsEmpty() const
    {
        return IsMarkedEmpty() || right < left || bottom < top;
    }
    // Columns and rows covered (right - left + 1), 0 when empty; a span
    // beyond the range of long reads as LONG_MAX.
    [[nodiscard]] constexpr long GetWidth() const { return IsEmpty() ? 0 : Span(left, right); }
    [[nodiscard]] constexpr long GetHeight() const { return IsEmpty() ? 0 : Span(top, bottom); }
    [[nodiscard]] constexpr Size GetSize() const { return {GetWidth(), GetHeight()}; }
    [[nodiscard]] constexpr Point TopLeft() const { return {left, top}; }
    [[nodiscard]] constexpr Point BottomRight() const { return {right, bottom}; }
    [[nodiscard]] constexpr bool IsInside(Point p) const
    {
        return !IsEmpty() && p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    // The overlap of both; the empty rectangle when they do not overlap.
    [[nodiscard]] constexpr Rectangle GetIntersection(const Rectangle& o) const
    {
        if (IsEmpty() || o.IsEmpty())
            return {};
        Rectangle r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                    std::min(bottom, o.bottom));
        return r.IsEmpty() ? Rectangle() : r;
    }
    // Shrinks this rectangle to its overlap with o (see GetIntersection).
    constexpr Rectangle& Intersection(const Rectangle& o) { return *this = GetIntersection(o); }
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

private:
    static constexpr long Span(long first, long last)
    {
        long n = 0;
        if (__builtin_sub_overflow(last, first, &n) || __builtin_add_overflow(n, 1L, &n))
            return LONG_MAX;
        return n;
    }
};

} // namespace qk
