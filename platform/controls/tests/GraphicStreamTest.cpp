// The graphic stream form: pictures with and without mask round trip,
// the exact bytes of an empty graphic, and damaged records, which give an
// empty graphic and a stream error.
#include "platform/controls/Graphic.h"
#include "platform/tools/QkMemoryStream.h"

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

} // namespace
} // namespace qk
