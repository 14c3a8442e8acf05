// Graphic: a picture as components pass it around: a bitmap (with alpha or
// a transparency mask), possibly animated, with the size it prefers to be
// shown at. A value over QImage; empty when nothing could be read.
//
// Stream form (written by Write, read by Read; little-endian):
//   offset size  field
//   0      4     magic "QKGR"
//   4      2     version, 1
//   6      1     type: 0 none, 1 bitmap
//   7      1     flags: bit 0 = a mask part follows
//   8      4     preferred size's map unit (MapUnit; 10 = pixels)
//   12     4     preferred width  (i32, in that unit)
//   16     4     preferred height (i32)
//   20     4     n: byte count of the picture part (0 for type 0)
//   24     n     the picture as PNG, without alpha
//   ..     4     m: byte count of the mask part (only with flag bit 0)
//   ..     m     the mask as a 1-bit PNG, white = transparent
// Example: an empty graphic is the 24 bytes
//   51 4B 47 52 01 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
#pragma once

#include "platform/controls/Animation.h"
#include "platform/controls/BitmapEx.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/MapMode.h"
#include "platform/graphics/Size.h"

#include <QImage>

#include <cstdint>

namespace qk {

class QkStream;

enum class GraphicType : uint8_t { NONE = 0, BITMAP = 1 };

class Graphic {
public:
    // Largest picture or mask part Read accepts.
    static constexpr uint32_t MAX_PART = 256u << 20;

    Graphic() = default;
    explicit Graphic(QImage image);
    explicit Graphic(const BitmapEx& bitmapEx);
    // The first frame becomes the picture.
    explicit Graphic(Animation animation);

    [[nodiscard]] bool IsEmpty() const { return m_image.isNull(); }
    [[nodiscard]] GraphicType GetType() const
    {
        return IsEmpty() ? GraphicType::NONE : GraphicType::BITMAP;
    }
    // The size in pixels; 0 x 0 for an empty graphic.
    [[nodiscard]] Size GetSizePixel() const { return {m_image.width(), m_image.height()}; }
    // Pixels of exactly `c` become fully transparent (a mask colour such as magenta).
    void SetTransparentColor(Color c);
    // The picture, with alpha where it is transparent.
    [[nodiscard]] const QImage& GetImage() const { return m_image; }
    // Some pixel is less than half opaque.
    [[nodiscard]] bool IsTransparent() const;
    [[nodiscard]] BitmapEx GetBitmapEx() const { return BitmapEx::FromAlpha(m_image); }
    // The opaque colours (the mask left out).
    [[nodiscard]] QImage GetBitmap() const;

    [[nodiscard]] bool IsAnimated() const { return m_animation.Count() > 1; }
    [[nodiscard]] const Animation& GetAnimation() const { return m_animation; }

    // The size the picture wants to be shown at: from the picture's
    // resolution (1/100 mm), else its pixels (MAP_PIXEL).
    [[nodiscard]] Size GetPrefSize() const { return m_prefSize; }
    [[nodiscard]] MapMode GetPrefMapMode() const { return MapMode(m_prefUnit); }
    void SetPrefSize(Size size) { m_prefSize = size; }
    void SetPrefMapMode(const MapMode& mode) { m_prefUnit = mode.GetMapUnit(); }

    // The stream form (see above). Write answers the stream's error state.
    bool Write(QkStream& stream) const;
    // Reads one graphic; false (graphic empty, stream error set when the
    // stream itself failed) for anything that is not a sound record.
    static bool Read(QkStream& stream, Graphic& graphic);

    // Same pixels (alpha included), same animation frame count.
    bool operator==(const Graphic& other) const;

private:
    void TakePrefSizeFromImage();

    QImage m_image;
    Animation m_animation;
    Size m_prefSize;
    MapUnit m_prefUnit = MAP_PIXEL;
};

} // namespace qk
