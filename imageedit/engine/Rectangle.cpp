// Inclusive pixel rectangles.
//
// An empty rectangle has right or bottom equal to RECT_EMPTY. Widths and
// heights are computed in 64 bits so that no pair of 32-bit edges overflows.
#include "Rectangle.h"

#include <algorithm>

namespace zim {

Rectangle::Rectangle(const Point& topLeft, const Size& size) : mnLeft(topLeft.x), mnTop(topLeft.y)
{
    const int64_t right = int64_t(topLeft.x) + size.width - 1;
    const int64_t bottom = int64_t(topLeft.y) + size.height - 1;
    const bool fits = right <= INT32_MAX && bottom <= INT32_MAX;
    mnRight = (size.width > 0 && fits) ? int32_t(right) : RECT_EMPTY;
    mnBottom = (size.height > 0 && fits) ? int32_t(bottom) : RECT_EMPTY;
}

int64_t Rectangle::GetWidth() const
{
    if (IsEmpty() || mnRight < mnLeft)
        return 0;
    return int64_t(mnRight) - mnLeft + 1;
}

int64_t Rectangle::GetHeight() const
{
    if (IsEmpty() || mnBottom < mnTop)
        return 0;
    return int64_t(mnBottom) - mnTop + 1;
}

Rectangle& Rectangle::Intersection(const Rectangle& other)
{
    if (IsEmpty() || other.IsEmpty()) {
        *this = Rectangle();
        return *this;
    }
    const int32_t left = std::max(mnLeft, other.mnLeft);
    const int32_t top = std::max(mnTop, other.mnTop);
    const int32_t right = std::min(mnRight, other.mnRight);
    const int32_t bottom = std::min(mnBottom, other.mnBottom);
    if (left > right || top > bottom)
        *this = Rectangle();
    else
        *this = Rectangle(left, top, right, bottom);
    return *this;
}

} // namespace zim
