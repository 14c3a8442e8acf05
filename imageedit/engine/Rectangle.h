// An inclusive pixel rectangle; right or bottom equal to RECT_EMPTY marks it empty.
#pragma once

#include "Point.h"
#include "Size.h"

#include <cstdint>

namespace zim {

inline constexpr int32_t RECT_EMPTY = -32767;

class Rectangle {
public:
    // The empty rectangle.
    constexpr Rectangle() = default;
    constexpr Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : mnLeft(left), mnTop(top), mnRight(right), mnBottom(bottom)
    {
    }
    // right = x + width - 1, bottom = y + height - 1; a width or height of 0
    // (or less) gives an empty edge.
    Rectangle(const Point& topLeft, const Size& size);

    [[nodiscard]] int32_t Left() const { return mnLeft; }
    [[nodiscard]] int32_t Top() const { return mnTop; }
    [[nodiscard]] int32_t Right() const { return mnRight; }
    [[nodiscard]] int32_t Bottom() const { return mnBottom; }

    [[nodiscard]] bool IsEmpty() const { return mnRight == RECT_EMPTY || mnBottom == RECT_EMPTY; }
    // Columns and rows covered (right - left + 1), 0 when empty or inverted.
    [[nodiscard]] int64_t GetWidth() const;
    [[nodiscard]] int64_t GetHeight() const;

    // Shrinks this rectangle to its overlap with other; empty when either is
    // empty or they do not overlap.
    Rectangle& Intersection(const Rectangle& other);

    bool operator==(const Rectangle&) const = default;

private:
    int32_t mnLeft = 0;
    int32_t mnTop = 0;
    int32_t mnRight = RECT_EMPTY;
    int32_t mnBottom = RECT_EMPTY;
};

} // namespace zim
