// Graphic: construction, transparency, the preferred size and the stream
// form described in the header. Read checks every count against what the
// stream still holds before it allocates.
#include "platform/controls/Graphic.h"

#include "platform/tools/QkStream.h"
#include "platform/ui/PictureReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstring>

namespace qk {

namespace {

constexpr char MAGIC[4] = {'Q', 'K', 'G', 'R'};
constexpr uint16_t VERSION = 1;
constexpr uint8_t FLAG_MASK = 0x01;

QByteArray EncodePNG(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes a 32-bit byte count, then the bytes; true only when the stream reports no error after
// both.
bool WritePart(QkStream& stream, const QByteArray& bytes)
{
    stream << uint32_t(bytes.size());
    stream.Write(bytes.constData(), size_t(bytes.size()));
    return stream.GetError() == ERRCODE_NONE;
}

// One length-prefixed PNG part; null on any failure.
QImage ReadPart(QkStream& stream)
{
    uint32_t n = 0;
    stream >> n;
    if (stream.GetError() != ERRCODE_NONE || n == 0 || n > Graphic::MAX_PART)
        return {};
    // The count is checked against what is left before anything is allocated: with size 100 and
    // position 30, 70 bytes remain, so a count of 80 returns null without reading.
    const uint64_t left = stream.GetSize() - stream.Tell();
    if (n > left)
        return {};
    QByteArray bytes(qsizetype(n), Qt::Uninitialized);
    if (stream.Read(bytes.data(), n) != n)
        return {};
    QImage image;
    if (PictureReader::ReadImage(bytes, "png", image) != PictureStatus::OK)
        return {};
    return image;
}

// Empties the target and keeps any error the stream already has; only a format problem on a
// healthy stream gets ERRCODE_IO_GENERAL.
bool Fail(QkStream& stream, Graphic& graphic)
{
    graphic = Graphic();
    if (stream.GetError() == ERRCODE_NONE)
        stream.SetError(ERRCODE_IO_GENERAL);
    return false;
}

} // namespace

Graphic::Graphic(QImage image) : m_image(std::move(image))
{
    TakePrefSizeFromImage();
}

Graphic::Graphic(const BitmapEx& bitmapEx) : m_image(bitmapEx.ToImage())
{
    TakePrefSizeFromImage();
}

// An empty animation leaves the picture null, so the graphic is empty and its preferred size is 0
// x 0 in pixels.
Graphic::Graphic(Animation animation) : m_animation(std::move(animation))
{
    if (!m_animation.IsEmpty())
        m_image = m_animation.Get(0).image;
    TakePrefSizeFromImage();
}

void Graphic::TakePrefSizeFromImage()
{
    if (m_image.isNull()) {
        m_prefSize = {};
        m_prefUnit = MAP_PIXEL;
        return;
    }
    const int dpmX = m_image.dotsPerMeterX(), dpmY = m_image.dotsPerMeterY();
    // Example: 300 pixels at 11811 dots per metre give 300 * 100000 / 11811 = 2540.005, rounded to
    // 2540, which is 25.4 mm.
    if (dpmX > 0 && dpmY > 0) {
        // 1 m = 100000 hundredths of a millimetre.
        m_prefSize = {long(std::lround(m_image.width() * 100000.0 / dpmX)),
                      long(std::lround(m_image.height() * 100000.0 / dpmY))};
        m_prefUnit = MAP_100TH_MM;
    } else {
        m_prefSize = {m_image.width(), m_image.height()};
        m_prefUnit = MAP_PIXEL;
    }
}

void Graphic::SetTransparentColor(Color c)
{
    if (m_image.isNull())
        return;
    // Converting to ARGB32 first gives every pixel an alpha byte that can be set to 0.
    QImage img = m_image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(c.GetRed(), c.GetGreen(), c.GetBlue());
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Only the RGB bits are compared, so the pixel's current alpha does not matter; each match
        // becomes 0, transparent black.
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu))
                line[x] = 0;
    }
    m_image = std::move(img);
}

bool Graphic::IsTransparent() const
{
    if (m_image.isNull() || !m_image.hasAlphaChannel())
        return false;
    // Uses the same threshold of 128 as BitmapEx::FromAlpha and returns on the first such pixel.
    const QImage argb = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) < 128)
                return true;
    }
    return false;
}

QImage Graphic::GetBitmap() const
{
    return m_image.isNull() ? QImage() : m_image.convertToFormat(QImage::Format_RGB32);
}

bool Graphic::Write(QkStream& stream) const
{
    // Going through BitmapEx reduces alpha to a 1-bit mask: after a write and a read, alpha 100
    // comes back as 0 and alpha 200 as 255.
    const BitmapEx bmp = GetBitmapEx();
    const uint8_t type = uint8_t(GetType());
    const uint8_t flags = bmp.IsTransparent() ? FLAG_MASK : 0;
    stream.Write(MAGIC, sizeof MAGIC);
    // The field order here must match the order in which Read takes them.
    stream << VERSION << type << flags << int32_t(m_prefUnit) << int32_t(m_prefSize.width)
           << int32_t(m_prefSize.height);
    // An empty graphic writes a zero count and no part; its flags are 0 because an empty BitmapEx
    // has no mask.
    if (type == uint8_t(GraphicType::NONE))
        stream << uint32_t(0);
    else if (!WritePart(stream, EncodePNG(bmp.GetBitmap())))
        return false;
    // The mask part's own result is not checked here; the final error check on the stream covers
    // it.
    if (flags & FLAG_MASK)
        WritePart(stream, EncodePNG(bmp.GetMask()));
    return stream.GetError() == ERRCODE_NONE;
}

bool Graphic::Read(QkStream& stream, Graphic& graphic)
{
    char magic[4] = {};
    uint16_t version = 0;
    uint8_t type = 0, flags = 0;
    int32_t unit = 0, w = 0, h = 0;
    if (stream.Read(magic, sizeof magic) != sizeof magic ||
        std::memcmp(magic, MAGIC, sizeof MAGIC) != 0)
        return Fail(stream, graphic);
    stream >> version >> type >> flags >> unit >> w >> h;
    // Rejects unknown versions, a type other than 0 or 1, a map unit outside 0 to MAP_PIXEL and
    // any flag bit besides the mask bit.
    if (stream.GetError() != ERRCODE_NONE || version != VERSION || type > 1 || unit < 0 ||
        unit > MAP_PIXEL || (flags & ~FLAG_MASK) != 0)
        return Fail(stream, graphic);
    if (type == uint8_t(GraphicType::NONE)) {
        uint32_t n = 1;
        stream >> n;
        // A record of type none must carry a zero count and no mask flag.
        if (n != 0 || flags != 0)
            return Fail(stream, graphic);
        graphic = Graphic();
        return true;
    }
    const QImage bitmap = ReadPart(stream);
    if (bitmap.isNull())
        return Fail(stream, graphic);
    QImage mask;
    if (flags & FLAG_MASK) {
        mask = ReadPart(stream);
        // A mask of another size would be silently ignored by BitmapEx, so it is refused here
        // instead.
        if (mask.isNull() || mask.size() != bitmap.size())
            return Fail(stream, graphic);
    }
    graphic = Graphic(mask.isNull() ? BitmapEx(bitmap) : BitmapEx(bitmap, mask));
    // The stored preferred size overrides the one the constructor took from the PNG's resolution,
    // so it must be set after the constructor runs.
    graphic.m_prefUnit = MapUnit(unit);
    graphic.m_prefSize = {w, h};
    return true;
}

// Two empty graphics are equal, and an empty one never equals a non-empty one; the preferred size
// is not compared.
bool Graphic::operator==(const Graphic& other) const
{
    if (m_image.isNull() || other.m_image.isNull())
        return m_image.isNull() == other.m_image.isNull();
    // Converting both sides to ARGB32 makes an opaque RGB32 picture equal to the same pixels held
    // as ARGB32.
    return m_image.convertToFormat(QImage::Format_ARGB32) ==
               other.m_image.convertToFormat(QImage::Format_ARGB32) &&
           m_animation.Count() == other.m_animation.Count();
}

} // namespace qk
