// XOutBitmap: what a printer gets of a graphic: transparent parts white,
// opaque parts as they are, nothing for an empty graphic.
#include "platform/framework/visual/XOutBitmap.h"

#include <gtest/gtest.h>

using namespace qk;

TEST(XOutBitmap, TransparentPartsBecomePaper)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(200, 10, 20, 255));
    image.setPixel(1, 0, qRgba(0, 0, 0, 0));
    image.setPixel(2, 0, qRgba(0, 0, 255, 255));
    const Bitmap bmp = XOutBitmap::GetBitmapFromGraphic(Graphic(image), Point(), Size(30, 10));
    ASSERT_EQ(bmp.GetSizePixel(), Size(3, 1));
    const QImage out = bmp.GetImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(out.pixel(0, 0) & 0xFFFFFFu, 0xC80A14u);
    EXPECT_EQ(out.pixel(1, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(out.pixel(2, 0) & 0xFFFFFFu, 0x0000FFu);

    EXPECT_TRUE(XOutBitmap::GetBitmapFromGraphic(Graphic(), Point(), Size()).IsEmpty());
}
