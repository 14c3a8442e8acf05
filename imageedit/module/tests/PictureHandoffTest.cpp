// A picture goes from the visual layer to the engine and from the engine to
// the screen without its pixels being copied, and no holder sees another's
// later writes.
#include "imageedit/engine/QkImage.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/VirtualDevice.h"

#include <gtest/gtest.h>

using qk::Color;
using qk::Point;
using qk::Size;

namespace {

// 5 x 3 (rows padded to 16 bytes): red top-left, blue bottom-right, else white.
qk::Bitmap Picture()
{
    qk::Bitmap picture(Size(5, 3));
    picture.SetPixel(0, 0, qk::COL_RED);
    picture.SetPixel(4, 2, qk::COL_BLUE);
    return picture;
}

// What the screen shows of a bitmap drawn at the origin of a device.
Color Drawn(const qk::Bitmap& bmp, Point at)
{
    qk::VirtualDevice dev;
    EXPECT_TRUE(dev.SetOutputSizePixel(bmp.GetSizePixel()));
    dev.DrawBitmap(Point(0, 0), bmp);
    return dev.GetPixel(at);
}

} // namespace

TEST(PictureHandoff, EngineAndScreenWorkOnTheSameMemory)
{
    const qk::Bitmap picture = Picture();
    zim::QkImage img(picture.GetBitmap(), 256, 0, nullptr);
    ASSERT_TRUE(img.IsValid());
    EXPECT_EQ(img.GetCurrentBuffer().data, picture.GetImage().constBits()); // read in place

    ASSERT_TRUE(img.Invert(nullptr));
    const qk::Bitmap result(img.GetOutBitmap());
    const QImage shown = result.GetImage();
    EXPECT_EQ(shown.constBits(), img.GetCurrentBuffer().data); // shown in place
    // Top row first, blue-green-red bytes: the corners land where they belong.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 255, 255));
    EXPECT_EQ(shown.pixel(4, 2), qRgb(255, 255, 0));
    EXPECT_EQ(shown.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_EQ(Drawn(result, Point(0, 0)), Color(0, 255, 255));
    EXPECT_EQ(Drawn(result, Point(4, 2)), Color(255, 255, 0));
}

TEST(PictureHandoff, HeldPicturesNeverChange)
{
    qk::Bitmap picture = Picture();
    const uint8_t* original = picture.GetImage().constBits();
    zim::QkImage img(picture.GetBitmap(), 256, 0, nullptr);
    ASSERT_TRUE(img.Invert(nullptr));
    const QImage first = qk::Bitmap(img.GetOutBitmap()).GetImage();

    // The caller writes its picture: it copies first, so the engine's undo
    // state (the picture's memory) is what it was.
    picture.SetPixel(2, 1, qk::COL_GREEN);
    EXPECT_NE(picture.GetImage().constBits(), original);
    ASSERT_TRUE(img.DoUndo(nullptr));
    EXPECT_EQ(qk::Bitmap(img.GetOutBitmap()).GetPixel(2, 1), qk::COL_WHITE);
    ASSERT_TRUE(img.DoRedo(nullptr));

    // Four more operations cycle the engine's spare buffers through the memory
    // of the first result, which the screen still holds: it is not reused.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(img.Mirror(1, nullptr));
        ASSERT_TRUE(img.Invert(nullptr));
    }
    EXPECT_EQ(first.pixel(0, 0), qRgb(0, 255, 255));
    EXPECT_EQ(first.pixel(2, 1), qRgb(0, 0, 0));
    EXPECT_EQ(picture.GetPixel(2, 1), qk::COL_GREEN);
    EXPECT_EQ(qk::Bitmap(img.GetOutBitmap()).GetPixel(0, 0), Color(0, 255, 255)); // as first
}
