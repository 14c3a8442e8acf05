// The engine image: the image base plus the pixel operations of the image
// editor. Every operation runs to its end on the caller's thread, shows a
// progress indicator on the given view frame (null: none) and returns
// whether it ran.
#pragma once

#include "imageedit/engine/QkImageBase.h"
#include "imageedit/engine/ZimPlatformTypes.h"
#include "imageedit/engine/ZimViewFrame.h"

#include <cstdint>

namespace zim {

class ZimOpFrame;

class QkImage : public QkImageBase {
public:
    QkImage(const Bitmap& bitmap, uint32_t colors, uint32_t start, ZimProgress* progress)
        : QkImageBase(bitmap, colors, start, progress)
    {
    }

    // Colour and tone.
    bool Invert(ZimViewFrame* frame);
    bool Invert(const Rectangle& rect, ZimViewFrame* frame);
    bool Solarize(float percent, uint8_t flag, ZimViewFrame* frame);
    bool Solarize(float percent, uint8_t flag, const Rectangle& rect, ZimViewFrame* frame);
    // levels 1 to 256; other counts are refused.
    bool Grayscale(uint16_t levels, ZimViewFrame* frame);
    bool Grayscale(uint16_t levels, const Rectangle& rect, ZimViewFrame* frame);
    bool Monochrome(float percent, uint8_t flag, ZimViewFrame* frame);
    bool Monochrome(float percent, uint8_t flag, const Rectangle& rect, ZimViewFrame* frame);
    bool AdjustRGB(float red, float green, float blue, ZimViewFrame* frame);
    bool AdjustRGB(float red, float green, float blue, const Rectangle& rect, ZimViewFrame* frame);
    bool AdjustLuminance(float amount, ZimViewFrame* frame);
    bool AdjustLuminance(float amount, const Rectangle& rect, ZimViewFrame* frame);
    bool Sepia(float amount, uint8_t flag, ZimViewFrame* frame);
    bool Sepia(float amount, uint8_t flag, const Rectangle& rect, ZimViewFrame* frame);
    bool EnhanceContrast(float amount, const Rectangle& rect, ZimViewFrame* frame);
    bool GammaCorrection(float gamma, const Rectangle& rect, ZimViewFrame* frame);
    bool AdjustLu_Co(float contrast, float brightness, const Rectangle& rect, ZimViewFrame* frame);

    // Dithering and colour reduction.
    bool DitherRGBToMono(ZimViewFrame* frame);
    bool DitherRGBTo16Gray(ZimViewFrame* frame);
    bool DitherRGBTo16(ZimViewFrame* frame);
    bool DitherRGBTo256(ZimViewFrame* frame);
    // colours at least 1; posts link whatever the result.
    bool Poster(uint16_t colours, const Rectangle& rect, const Link& link, ZimViewFrame* frame);

    // Neighbourhood filters (images of at least 3 x 3).
    bool Smooth(uint8_t level, const Rectangle& rect, ZimViewFrame* frame);
    // centre 9 or more (divisor centre - 8); 8 is refused.
    bool Sharpen(uint8_t centre, const Rectangle& rect, ZimViewFrame* frame);
    // depth at least 1; posts link whatever the result.
    bool Emboss(float azimuth, float elevation, uint16_t depth, const Rectangle& rect,
                const Link& link, ZimViewFrame* frame);
    bool RemoveNoise(const Rectangle& rect, ZimViewFrame* frame);

    // Artistic effects; cell sides at least 1.
    bool Pixellize(const Size& cell, ZimViewFrame* frame);
    bool Pixellize(const Size& cell, const Rectangle& rect, ZimViewFrame* frame);
    bool Mosaic(const Size& cell, const Rectangle& rect, ZimViewFrame* frame);
    bool Charcoal(const Rectangle& rect, ZimViewFrame* frame);
    bool Popart(const Rectangle& rect, ZimViewFrame* frame);

    // Geometry.
    bool Mirror(uint8_t horizontal, ZimViewFrame* frame);
    bool Mirror(uint8_t horizontal, const Rectangle& rect, ZimViewFrame* frame);
    // The part of the picture inside the rectangle of topLeft and size;
    // refused when that part is empty.
    bool Crop(const Point& topLeft, const Size& size, ZimViewFrame* frame);
    bool Rotate(float degrees, const Color& fill, ZimViewFrame* frame);
    bool Scale(float xPercent, float yPercent, uint8_t smooth, ZimViewFrame* frame);

    // Takes layer's pixel wherever mask is black; both of the picture's size.
    bool Paint(const Bitmap& layer, const Bitmap& mask, ZimViewFrame* frame);

private:
    // Shared routines (the luminance transform and the 3 x 3 convolution);
    // they work on the running stage's buffers.
    bool TransformLuminance(const uint8_t* table, uint32_t base, ZimOpFrame& op);
    bool TransformLuminance(const uint8_t* table, const Rectangle& rect, uint32_t base,
                            ZimOpFrame& op);
    static void TransformPaletteLuminance(const uint8_t* table, ZimPalette& palette);
    bool Convolute3(const int16_t* kernel, int16_t divisor, uint8_t offset, uint32_t base,
                    ZimOpFrame& op);
    bool Convolute3(const int16_t* kernel, int16_t divisor, uint8_t offset, const Rectangle& rect,
                    uint32_t base, ZimOpFrame& op);

    bool ImpLuCo(float contrast, float brightness, const Rectangle* rect, ZimViewFrame* frame);
    bool ImpPoster(uint16_t colours, const Rectangle& rect, ZimViewFrame* frame);
    bool ImpEmboss(float azimuth, float elevation, uint16_t depth, const Rectangle& rect,
                   ZimViewFrame* frame);
    bool ImpRemoveNoise(ZimViewFrame* frame);
    bool ImpRemoveNoise(const Rectangle& rect, ZimViewFrame* frame);
    bool ImpMosaic(const Size& cell, ZimViewFrame* frame);
    bool ImpMosaic(const Size& cell, const Rectangle& rect, ZimViewFrame* frame);
    bool ImpCharcoal(ZimViewFrame* frame);
    bool ImpCharcoal(const Rectangle& rect, ZimViewFrame* frame);
    bool ImpPopart(const Rectangle* rect, ZimViewFrame* frame);
    bool ImpRotate90N(ZimViewFrame* frame);
    bool ImpRotate90P(ZimViewFrame* frame);
    bool ImpRotate180(ZimViewFrame* frame);
    bool ImpRotate(float degrees, const Color& fill, ZimViewFrame* frame);
    bool ImpScaleFast(float xPercent, float yPercent, ZimViewFrame* frame);
    bool ImpScale(float xPercent, float yPercent, ZimViewFrame* frame);
};

} // namespace zim
