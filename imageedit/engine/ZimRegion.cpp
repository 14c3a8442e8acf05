// Regions of rectangle operations.
//
// A region is the rectangle clipped to an area of the image; its rows are
// walked from the region's bottom image row upwards, in increasing buffer row.
#include "imageedit/engine/ZimRegion.h"

#include <algorithm>
#include <cstdint>

namespace zim {

namespace {

ZimRegion FromClipped(const Rectangle& r, uint32_t height)
{
    ZimRegion reg;
    if (r.IsEmpty())
        return reg;
    reg.rect = r;
    reg.left = uint32_t(r.left);
    reg.right = uint32_t(r.right);
    reg.cols = reg.right - reg.left + 1;
    reg.firstRow = height - 1 - uint32_t(r.bottom);
    reg.lastRow = height - 1 - uint32_t(r.top);
    reg.rows = reg.lastRow - reg.firstRow + 1;
    return reg;
}

} // namespace

Rectangle ZimRegion::ImageRect(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0)
        return Rectangle();
    return Rectangle(0, 0, long(width) - 1, long(height) - 1);
}

ZimRegion ZimRegion::Of(const Rectangle& rect, uint32_t width, uint32_t height)
{
    Rectangle r = rect;
    r.Intersection(ImageRect(width, height));
    return FromClipped(r, height);
}

ZimRegion ZimRegion::Inner(const Rectangle& rect, uint32_t width, uint32_t height)
{
    if (width < 3 || height < 3)
        return {};
    Rectangle r = rect;
    r.Intersection(Rectangle(1, 1, long(width) - 2, long(height) - 2));
    return FromClipped(r, height);
}

uint32_t ZimRegion::GivenRows(const Rectangle& rect)
{
    return uint32_t(std::min<long>(rect.GetHeight(), 0x7fffffff));
}

} // namespace zim
