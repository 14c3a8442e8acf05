// Pixel arithmetic shared by the operations: luminance, clamping, truncation.
#pragma once

#include <cstdint>
#include <type_traits>

namespace zim {

// Y = (28 B + 151 G + 77 R) >> 8 of a pixel stored blue, green, red.
inline uint8_t Luminance(const uint8_t* bgr)
{
    return uint8_t((28u * bgr[0] + 151u * bgr[1] + 77u * bgr[2]) >> 8);
}
inline uint8_t Luminance(uint8_t blue, uint8_t green, uint8_t red)
{
    return uint8_t((28u * blue + 151u * green + 77u * red) >> 8);
}

// trunc(clamp(v)) to 0 .. 255: 0 below 0, 255 above, else truncated toward
// zero. A NaN gives 0 (the float comparisons make it "not above 0").
// Compared in the argument's own precision (float or double).
template <class F>
requires std::is_floating_point_v<F>
inline uint8_t TruncClamp(F v)
{
    if (!(v > F(0)))
        return 0;
    if (v >= F(255))
        return 255;
    return uint8_t(v);
}

inline uint8_t ClampByte(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace zim
