// The graphic stream form: pictures with and without mask round trip,
// the exact bytes of an empty graphic, pictures above Qt's default decoding
// limit, and damaged or hostile records, which give an empty graphic and a
// stream error.
#include "platform/controls/Graphic.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/PictureReader.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstring>

namespace qk {
namespace {

std::vector<uint8_t> Bytes(const Graphic& g)
{
    QkMemoryStream s;
    EXPECT_TRUE(g.Write(s));
    return s.Bytes();
}

QImage Sample()
{
    QImage img(6, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, y, qRgba(40 * x, 80 * y, 7, (x + y) % 3 ? 255 : 0));
    return img;
}

TEST(GraphicStream, RoundTripsWithAndWithoutMask)
{
    for (const bool masked : {true, false}) {
        QImage img = Sample();
        if (!masked)
            img = img.convertToFormat(QImage::Format_RGB32);
        const Graphic g(img);
        const std::vector<uint8_t> bytes = Bytes(g);
        QkMemoryStream in(bytes);
        Graphic back;
        ASSERT_TRUE(Graphic::Read(in, back));
        EXPECT_EQ(in.Tell(), bytes.size()) << "reads exactly its record";
        EXPECT_EQ(back.IsTransparent(), masked);
        EXPECT_TRUE(back == g) << "same pixels, transparent ones included";
        EXPECT_EQ(back.GetPrefSize(), g.GetPrefSize());
        EXPECT_EQ(back.GetBitmapEx(), g.GetBitmapEx());
    }
}

TEST(GraphicStream, EmptyGraphicIsTheHeaderAlone)
{
    const std::vector<uint8_t> bytes = Bytes(Graphic());
    const uint8_t expected[] = {0x51, 0x4B, 0x47, 0x52, 1, 0, 0, 0, 10, 0, 0, 0,
                                0,    0,    0,    0,    0, 0, 0, 0, 0,  0, 0, 0};
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    QkMemoryStream in(bytes);
    Graphic back(Sample());
    ASSERT_TRUE(Graphic::Read(in, back));
    EXPECT_TRUE(back.IsEmpty());
}

TEST(GraphicStream, DamagedRecordsAreRefused)
{
    const std::vector<uint8_t> good = Bytes(Graphic(Sample()));
    struct Case {
        const char* what;
        size_t offset; // where to change a byte (SIZE_MAX: cut at `value` bytes)
        uint8_t value;
    };
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"type", 6, 9},
        {"unknown flag", 7, 0x81},
        {"map unit", 8, 11},
        {"picture longer than the data", 23, 0x7F},
        {"bytes that are no PNG", 25, 0x00},
        {"cut in the header", SIZE_MAX, 10},
        {"cut in the picture", SIZE_MAX, 40},
        {"cut before the mask", SIZE_MAX, uint8_t(0)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.offset == SIZE_MAX) {
            // The last case cuts right before the mask's count.
            const uint32_t n = uint32_t(good[20]) | uint32_t(good[21]) << 8 |
                               uint32_t(good[22]) << 16 | uint32_t(good[23]) << 24;
            bytes.resize(c.value ? c.value : 24 + n);
        } else {
            bytes[c.offset] = c.value;
        }
        QkMemoryStream in(bytes);
        Graphic g(Sample());
        EXPECT_FALSE(Graphic::Read(in, g)) << c.what;
        EXPECT_TRUE(g.IsEmpty()) << c.what;
        EXPECT_NE(in.GetError(), ERRCODE_NONE) << c.what;
    }
}

TEST(GraphicStream, LargePictureRoundTrips)
{
    // 5800 x 5800 (134 MB as 32-bit pixels): above Qt's default limit.
    QImage img(5800, 5800, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) >> 5 & 0xFF);
    }
    const Graphic g(img);
    const std::vector<uint8_t> bytes = Bytes(g);
    QkMemoryStream in(bytes);
    Graphic back;
    ASSERT_TRUE(Graphic::Read(in, back));
    EXPECT_TRUE(back == g);
}

uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG chunk; `length` other than the data's makes a chunk that claims more.
std::string Chunk(const std::string& type, const std::string& data, uint32_t length)
{
    return BigEndian(length) + type + data + BigEndian(Crc32(type + data));
}

std::string Chunk(const std::string& type, const std::string& data)
{
    return Chunk(type, data, uint32_t(data.size()));
}

// A record holding `png` as its picture part.
std::vector<uint8_t> Record(const std::string& png)
{
    std::vector<uint8_t> bytes = Bytes(Graphic(Sample().convertToFormat(QImage::Format_RGB32)));
    bytes.resize(20);
    const std::string n = BigEndian(uint32_t(png.size()));
    bytes.insert(bytes.end(), n.rbegin(), n.rend());
    bytes.insert(bytes.end(), png.begin(), png.end());
    return bytes;
}

// Small records whose picture claims what its bytes cannot hold are refused
// before the decoder allocates for the claim.
TEST(GraphicStream, HostilePicturePartsAreRefused)
{
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    auto ihdr = [](uint32_t w, uint32_t h) {
        return Chunk("IHDR", BigEndian(w) + BigEndian(h) + std::string("\x08\x02\0\0\0", 5));
    };
    // One row of one black pixel, deflated (stored block).
    const std::string idat = Chunk("IDAT", std::string("\x78\x01\x01\x04\x00\xfb\xff"
                                                       "\x00\x00\x00\x00\x00\x04\x00\x01",
                                                       15));
    const std::string iend = Chunk("IEND", "");
    // The good one reads: the cases below differ from it in one thing each.
    {
        const std::vector<uint8_t> bytes = Record(signature + ihdr(1, 1) + idat + iend);
        QkMemoryStream in(bytes);
        Graphic g;
        ASSERT_TRUE(Graphic::Read(in, g));
        EXPECT_EQ(g.GetSizePixel(), Size(1, 1));
    }
    const struct {
        const char* what;
        std::string png;
    } cases[] = {
        {"text after the picture claiming 2 GB",
         signature + ihdr(1, 1) + idat + Chunk("tEXt", "a", 0x7FFFFFF0u) + iend},
        {"sides of 60000 in 60 bytes", signature + ihdr(60000, 60000) + idat + iend},
        {"a side above the largest",
         signature + ihdr(PictureReader::MAX_SIDE + 1, 1) + idat + iend},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Record(c.png);
        QkMemoryStream in(bytes);
        Graphic g(Sample());
        EXPECT_FALSE(Graphic::Read(in, g)) << c.what;
        EXPECT_TRUE(g.IsEmpty()) << c.what;
    }
}

} // namespace
} // namespace qk
