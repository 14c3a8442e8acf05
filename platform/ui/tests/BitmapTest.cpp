// The visual layer's Bitmap over platform bitmaps: palettes and transparency
// as the screen and files see them.
#include "platform/ui/Bitmap.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/VirtualDevice.h"

#include <gtest/gtest.h>

using namespace qk;
using graphics::BitmapColor;

TEST(BitmapTest, PaletteBitmapsShowTheirPaletteColours)
{
    // The palette order is red, blue, green, so the palette indexes are 0 red, 1 blue and 2 green;
    // SetPixel stores an index rather than a colour.
    Bitmap bmp(graphics::Bitmap::CreatePalette(
        3, 1, 4, {BitmapColor(255, 0, 0), BitmapColor(0, 0, 255), BitmapColor(0, 200, 0)}));
    ASSERT_FALSE(bmp.IsEmpty());
    bmp.SetPixel(1, 0, Color(10, 10, 240)); // takes the nearest entry: blue
    bmp.SetPixel(2, 0, Color(0, 190, 5));   // green
    EXPECT_EQ(bmp.GetPixel(1, 0), COL_BLUE);
    // The platform bitmap takes the row first, so (0, 2) is the pixel set at x 2 and reads back as
    // palette index 2, not as an RGB value.
    EXPECT_EQ(bmp.GetBitmap().GetPixel(0, 2), BitmapColor(uint8_t(2)));

    VirtualDevice dev;
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(3, 1)));
    dev.DrawBitmap(Point(0, 0), bmp);
    // Pixel 0 was never set and holds index 0, which is red.
    EXPECT_EQ(dev.GetPixel(Point(0, 0)), COL_RED);
    EXPECT_EQ(dev.GetPixel(Point(1, 0)), COL_BLUE);
    EXPECT_EQ(dev.GetPixel(Point(2, 0)), Color(0, 200, 0));
}

TEST(BitmapTest, TransparencySurvivesAFileAndLeavesTheDeviceAlone)
{
    Bitmap bmp(Size(2, 2));
    bmp.SetPixel(0, 0, COL_MAGENTA);
    bmp.SetPixel(1, 1, COL_RED);
    bmp.SetTransparentColor(COL_MAGENTA);
    ASSERT_TRUE(bmp.HasTransparency());

    qk::test::TempDir dir;
    const String path(dir.File("mask.png"));
    ASSERT_TRUE(bmp.WritePNG(path));
    Bitmap back;
    ASSERT_TRUE(back.Read(path));
    EXPECT_TRUE(back.HasTransparency());
    EXPECT_EQ(back.GetPixel(1, 1), COL_RED);

    VirtualDevice dev; // white
    ASSERT_TRUE(dev.SetOutputSizePixel(Size(2, 2)));
    dev.DrawBitmap(Point(0, 0), back);
    // The magenta pixel still lets the white device background show after the PNG round trip, so
    // the transparency was written to the file and read back.
    EXPECT_EQ(dev.GetPixel(Point(0, 0)), COL_WHITE);
    EXPECT_EQ(dev.GetPixel(Point(1, 1)), COL_RED);
    // The failed read also empties the bitmap and discards the image read before.
    EXPECT_FALSE(back.Read(dir.File("missing.png")));
    EXPECT_TRUE(back.IsEmpty());
}
