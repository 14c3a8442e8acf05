// Bitmap memory layout, sharing between copies, pixel access and read access.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapReadAccess.h"

#include <gtest/gtest.h>

using qk::graphics::Bitmap;
using qk::graphics::BitmapColor;
using qk::graphics::BitmapReadAccess;

namespace {

Bitmap Make(uint16_t bits, uint32_t w, uint32_t h)
{
    switch (bits) {
    case 24: return Bitmap::CreateTrueColor(w, h);
    case 32: return Bitmap::CreateTrueColorAlpha(w, h);
    default: return Bitmap::CreatePalette(w, h, bits, {BitmapColor(0, 0, 0), BitmapColor(9, 9, 9)});
    }
}

} // namespace

// The bytes are where a QImage of the matching format looks for them: top row
// first, rows at a stride rounded up to 4, channels blue, green, red (alpha).
TEST(Bitmap, LayoutMatchesTheScreenImageFormats)
{
    struct Case {
        uint16_t bits;
        uint32_t bytesPerPixel;
    };
    for (const Case c : {Case{24, 3}, Case{32, 4}, Case{8, 1}, Case{4, 1}, Case{1, 1}}) {
        for (uint32_t w = 1; w <= 5; ++w) {
            Bitmap bmp = Make(c.bits, w, 3);
            ASSERT_FALSE(bmp.IsEmpty()) << c.bits;
            const uint32_t stride = (w * c.bytesPerPixel + 3) / 4 * 4;
            EXPECT_EQ(bmp.GetStride(), stride) << c.bits << " bits, width " << w;
            const uint8_t* top = bmp.GetScanline(0);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(top) % 4, 0u);
            EXPECT_EQ(bmp.GetScanline(2), top + 2 * stride);
            EXPECT_EQ(bmp.GetScanline(3), nullptr);

            const BitmapColor v =
                bmp.HasPalette() ? BitmapColor(uint8_t(1)) : BitmapColor(30, 20, 10);
            ASSERT_TRUE(bmp.SetPixel(2, w - 1, v));
            const uint8_t* p = bmp.GetScanline(2) + (w - 1) * c.bytesPerPixel;
            if (bmp.HasPalette()) {
                EXPECT_EQ(p[0], 1);
            } else {
                EXPECT_EQ(p[0], 10); // blue
                EXPECT_EQ(p[1], 20); // green
                EXPECT_EQ(p[2], 30); // red
                if (c.bits == 32) {
                    EXPECT_EQ(p[3], 255); // opaque
                }
            }
            EXPECT_EQ(bmp.GetPixel(2, w - 1), v);
        }
    }
}

TEST(Bitmap, CopiesShareUntilOneOfThemWrites)
{
    Bitmap a = Bitmap::CreateTrueColor(4, 2);
    const uint8_t* mem = std::as_const(a).GetScanline(0);
    ASSERT_TRUE(a.SetPixel(0, 0, BitmapColor(1, 2, 3)));
    EXPECT_EQ(std::as_const(a).GetScanline(0), mem); // sole holder: written in place

    Bitmap b = a;
    EXPECT_TRUE(a.IsShared());
    EXPECT_EQ(std::as_const(b).GetScanline(0), mem);
    ASSERT_TRUE(b.SetPixel(1, 3, BitmapColor(7, 7, 7)));
    EXPECT_NE(std::as_const(b).GetScanline(0), mem);
    EXPECT_FALSE(a.IsShared());
    EXPECT_EQ(a.GetPixel(1, 3), BitmapColor(0, 0, 0)); // the other copy did not change
    EXPECT_EQ(b.GetPixel(0, 0), BitmapColor(1, 2, 3)); // the writer kept what was there
    EXPECT_NE(a, b);
    b.SetPixel(1, 3, BitmapColor(0, 0, 0));
    EXPECT_EQ(a, b);
}

TEST(Bitmap, RefusesBadArgumentsAndReadsBlackOutside)
{
    EXPECT_TRUE(Bitmap::CreateTrueColor(0, 5).IsEmpty());
    EXPECT_TRUE(Bitmap::CreateTrueColor(5, Bitmap::MAX_SIDE + 1).IsEmpty());
    EXPECT_TRUE(Bitmap::CreatePalette(2, 2, 2, {BitmapColor(1, 1, 1)}).IsEmpty()); // no such depth
    EXPECT_TRUE(Bitmap::CreatePalette(2, 2, 8, {}).IsEmpty());                     // no palette
    EXPECT_TRUE(Bitmap::CreatePalette(2, 2, 1, std::vector<BitmapColor>(3)).IsEmpty()); // too many
    EXPECT_EQ(Bitmap().GetScanline(0), nullptr);
    EXPECT_EQ(Bitmap().AcquireReadAccess(), nullptr);

    Bitmap tc = Bitmap::CreateTrueColor(2, 2);
    EXPECT_FALSE(tc.SetPixel(0, 2, BitmapColor(1, 1, 1)));
    EXPECT_FALSE(tc.SetPixel(0, 0, BitmapColor(uint8_t(0)))); // an index into no palette
    EXPECT_EQ(tc.GetPixel(5, 5), BitmapColor());

    Bitmap pal = Make(4, 2, 2);
    EXPECT_FALSE(pal.SetPixel(0, 0, BitmapColor(uint8_t(2)))); // past the two entries
    EXPECT_FALSE(pal.SetPixel(0, 0, BitmapColor(9, 9, 9)));    // a colour, not an index
    EXPECT_EQ(pal.GetPixel(2, 0), BitmapColor(uint8_t(0)));
}

TEST(Bitmap, EqualityLooksAtPixelsNotPadding)
{
    Bitmap a = Bitmap::CreateTrueColor(3, 2); // 9 bytes of pixels in a 12-byte row
    Bitmap b = Bitmap::CreateTrueColor(3, 2);
    b.GetScanline(1)[11] = 0xEE;
    EXPECT_EQ(a, b);
    b.GetScanline(1)[8] = 1;
    EXPECT_NE(a, b);
    EXPECT_NE(Make(8, 3, 2), Make(4, 3, 2)); // same indices, other depth
}

TEST(BitmapReadAccess, NearestPaletteEntryAndPaletteColours)
{
    Bitmap bmp = Bitmap::CreatePalette(
        1, 1, 8, {BitmapColor(200, 200, 200), BitmapColor(10, 0, 0), BitmapColor(0, 10, 0)});
    const auto acc = bmp.AcquireReadAccess();
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(acc->GetBestPaletteIndex(BitmapColor(0, 0, 0)), 1); // 1 and 2 tie: the lower wins
    EXPECT_EQ(acc->GetBestPaletteIndex(BitmapColor(0, 9, 0)), 2);
    EXPECT_EQ(acc->GetBestPaletteIndex(BitmapColor(255, 255, 255)), 0);
    EXPECT_EQ(acc->GetPaletteColor(2), BitmapColor(0, 10, 0));
    EXPECT_EQ(acc->GetPaletteColor(3), BitmapColor()); // past the palette
    EXPECT_EQ(Bitmap::CreateTrueColor(1, 1).AcquireReadAccess()->GetBestPaletteIndex({}), 0);
}
