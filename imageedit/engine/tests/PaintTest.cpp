// Merging a paint layer through its mask.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include <gtest/gtest.h>

using namespace zim;
using namespace zimtest;

// For widths 1, 2, 3 and 5 the same picture is painted through a true-colour grey mask and through
// a palette mask, and both must take the layer exactly where the mask is black and keep the image
// where it is white.
TEST(Paint, MasksOfEveryKind)
{
    for (int w : {1, 2, 3, 5}) {
        const int h = 3;
        Rows image(h, std::vector<Rgb>(w)), layer(h, std::vector<Rgb>(w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each image pixel carries its own column and row, and each layer pixel its row
                // and column, so a pixel taken from the wrong place or the wrong source shows in
                // the comparison.
                image[y][x] = {uint8_t(x), uint8_t(y), 7};
                layer[y][x] = {200, uint8_t(100 + y), uint8_t(x)};
            }
        // The top row (scanline 0) is painted where the column is even.
        auto painted = [&](int x, int y) { return y == 0 && x % 2 == 0; };
        Rows tcMask(h, std::vector<Rgb>(w, Grey(255)));
        Bitmap palMask =
            Bitmap::CreatePalette(w, h, 8, {BitmapColor(255, 255, 255), BitmapColor(20, 30, 10)});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (painted(x, y)) {
                    tcMask[y][x] = Grey(0);
                    // SetPixel takes the row first, then the column; entry 1 is dark but not pure
                    // black, and it is still expected to count as fully painted.
                    palMask.SetPixel(y, x, BitmapColor(uint8_t(1))); // nearest to black
                }
        Rows expect = image;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (painted(x, y))
                    expect[y][x] = layer[y][x];
        // Both masks must give the same result, in the working buffer and in the output bitmap.
        for (const Bitmap& mask : {MakeBitmap(tcMask), palMask}) {
            auto img = MakeImage(image);
            ASSERT_TRUE(img->Paint(MakeBitmap(layer), mask, nullptr)) << w;
            EXPECT_EQ(Pixels(*img), expect) << "width " << w;
            EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), expect);
        }
        // A layer with a palette gives the colours of its entries.
        Bitmap palLayer =
            Bitmap::CreatePalette(w, h, 4, {BitmapColor(1, 2, 3), BitmapColor(9, 8, 7)});
        auto img = MakeImage(image);
        // An all-black mask paints every pixel, and each pixel of the new palette layer is
        // expected to read as its entry 0, (1, 2, 3).
        ASSERT_TRUE(img->Paint(palLayer, MakeBitmap(Uniform(w, h, Grey(0))), nullptr));
        EXPECT_EQ(Pixels(*img), Uniform(w, h, {1, 2, 3}));
    }
}

TEST(Paint, WhiteMaskChangesNothingButMakesABitmap)
{
    const Rows image = Uniform(4, 3, {5, 6, 7});
    auto img = MakeImage(image);
    ASSERT_TRUE(img->Paint(MakeBitmap(Uniform(4, 3, Grey(1))), MakeBitmap(Uniform(4, 3, Grey(255))),
                           nullptr));
    EXPECT_EQ(Pixels(*img), image);
    EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), image);
}

TEST(Paint, UnreadableOrMismatchedBitmapsAreRefused)
{
    const Rows image = Uniform(4, 3, {5, 6, 7});
    auto img = MakeImage(image);
    const Bitmap ok = MakeBitmap(Uniform(4, 3, Grey(0)));
    EXPECT_FALSE(img->Paint(Bitmap(), ok, nullptr));
    EXPECT_FALSE(img->Paint(ok, Bitmap(), nullptr));
    EXPECT_FALSE(img->Paint(MakeBitmap(Uniform(5, 3, Grey(0))), ok, nullptr));
    EXPECT_FALSE(img->Paint(ok, MakeBitmap(Uniform(4, 2, Grey(0))), nullptr));
    EXPECT_EQ(Pixels(*img), image);
}
