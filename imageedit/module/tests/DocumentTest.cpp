// The document model: pictures and masks in and out of the engine, the
// sizes a picture is shown and printed at, and the document stream.
#include "ZimFixture.h"

#include "imageedit/module/ZimDefaults.h"

#include "platform/controls/Animation.h"
#include "platform/framework/QkxColorItem.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/ui/Bitmap.h"

#include <QPainter>

namespace zim::test {
namespace {

using namespace qk;

// w x h, a colour ramp; with `hole`, a transparent rectangle at (1,1)-(2,2).
QImage Picture(int w, int h, bool hole = false)
{
    // ARGB32 lets the hole pixels carry alpha 0.
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 20, y * 30, 200));
    if (hole)
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 2; ++x)
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
    return img;
}

class Document : public ZimFixture {
protected:
    void SetUp() override
    {
        ZimFixture::SetUp();
        // Each test gets a new shell, and TearDown destroys it before the base fixture's teardown.
        m_shell = std::make_unique<ZimDrawDocShell>();
    }
    void TearDown() override
    {
        m_shell.reset();
        ZimFixture::TearDown();
    }
    ZimDrawDocument& Doc() { return *m_shell->GetDocument(); }
    std::unique_ptr<ZimDrawDocShell> m_shell;
};

TEST_F(Document, PictureAndMaskRoundTrip)
{
    ASSERT_TRUE(Doc().SetGraphic(Graphic(Picture(5, 4, true))));
    ASSERT_NE(Doc().GetMask(), nullptr);
    EXPECT_EQ(Doc().GetPixSize(), Size(5, 4));
    const Graphic back = Doc().GetGraphic();
    EXPECT_TRUE(back.IsTransparent());
    // Pixel (0, 0) is the start of the ramp, (1, 2) lies inside the hole, and (4, 3) is the last
    // pixel, (80, 90, 200).
    EXPECT_EQ(back.GetImage().pixel(0, 0), qRgb(0, 0, 200));
    EXPECT_EQ(qAlpha(back.GetImage().pixel(1, 2)), 0);
    EXPECT_EQ(back.GetImage().pixel(4, 3), qRgb(80, 90, 200));

    // An opaque picture drops the mask.
    ASSERT_TRUE(Doc().SetGraphic(Graphic(Picture(3, 3))));
    EXPECT_EQ(Doc().GetMask(), nullptr);
    EXPECT_FALSE(Doc().GetGraphic().IsTransparent());
}

TEST_F(Document, AnimationKeepsItsFirstFrameAndItsTransparency)
{
    Animation anim;
    // Only the first frame has the hole. Pixel (2, 2) lies inside it and (3, 2) just outside, so
    // the document's mask comes from the first frame.
    anim.Insert({Picture(4, 3, true), Point(0, 0), 100});
    anim.Insert({Picture(4, 3), Point(0, 0), 100});
    const Graphic graphic(anim);
    ASSERT_TRUE(graphic.IsAnimated());
    ASSERT_TRUE(Doc().SetGraphic(graphic));
    ASSERT_NE(Doc().GetMask(), nullptr);
    EXPECT_EQ(qAlpha(Doc().GetGraphic().GetImage().pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(Doc().GetGraphic().GetImage().pixel(3, 2)), 255);
}

TEST_F(Document, PicturesTheEngineCannotTakeLeaveTheDocumentAsItWas)
{
    ASSERT_TRUE(Doc().SetGraphic(Graphic(Picture(3, 2))));
    QkImage* before = Doc().GetImage();
    EXPECT_FALSE(Doc().SetGraphic(Graphic()));
    // One side beyond what the engine's buffers hold.
    EXPECT_FALSE(
        Doc().SetGraphic(Graphic(QImage(int(QkImageBase::MAX_SIDE) + 1, 1, QImage::Format_RGB32))));
    EXPECT_EQ(Doc().GetImage(), before);
    EXPECT_EQ(Doc().GetPixSize(), Size(3, 2));
}

TEST_F(Document, SavedPictureIsTheEditedOne)
{
    ASSERT_TRUE(Doc().SetGraphic(Graphic(Picture(3, 2))));
    // Inverting (0, 0, 200) gives 255 minus each channel, (255, 255, 55). The shell that reads the
    // stream sees the inverted pixel, so Write stores the edited image.
    ASSERT_TRUE(Doc().GetImage()->Invert(nullptr));
    EXPECT_EQ(Doc().GetGraphic().GetImage().pixel(0, 0), qRgb(255, 255, 55));
    QkMemoryStream stream;
    ASSERT_TRUE(Doc().Write(stream));
    stream.Seek(0);
    ZimDrawDocShell other;
    ASSERT_TRUE(other.GetDocument()->Read(stream));
    EXPECT_EQ(other.GetDocument()->GetGraphic().GetImage().pixel(0, 0), qRgb(255, 255, 55));
}

TEST_F(Document, StreamRoundTripAndItsEdges)
{
    // No picture: nothing written, and reading nothing keeps the picture.
    QkMemoryStream empty;
    // An empty document writes 0 bytes. Reading 0 bytes succeeds and keeps the 6 x 5 picture set
    // afterwards.
    ASSERT_TRUE(Doc().Write(empty));
    EXPECT_EQ(empty.GetSize(), 0u);
    ASSERT_TRUE(Doc().SetGraphic(Graphic(Picture(6, 5, true))));
    empty.Seek(0);
    ASSERT_TRUE(Doc().Read(empty));
    EXPECT_EQ(Doc().GetPixSize(), Size(6, 5));

    QkMemoryStream stream;
    // The stream operators round-trip both the graphic and the logical size into another shell.
    stream << Doc();
    stream.Seek(0);
    ZimDrawDocShell other;
    stream >> *other.GetDocument();
    EXPECT_TRUE(other.GetDocument()->GetGraphic() == Doc().GetGraphic());
    EXPECT_EQ(other.GetDocument()->GetLogSize100(), Doc().GetLogSize100());

    // A damaged stream is refused and changes nothing.
    QkMemoryStream damaged;
    // The length 16 is given because the literal contains NUL bytes, which a plain char-pointer
    // constructor would stop at.
    const std::string bad{"QKGR\x01\x00\x01\x00\x0A\x00\x00\x00junk", 16};
    damaged.WriteString(bad);
    damaged.Seek(0);
    EXPECT_FALSE(other.GetDocument()->Read(damaged));
    EXPECT_EQ(other.GetDocument()->GetPixSize(), Size(6, 5));
}

TEST_F(Document, PrintSizeByResolution)
{
    ASSERT_TRUE(Doc().SetGraphic(Graphic(Picture(300, 150))));
    const Size logical = Doc().GetLogSize100();
    // At 96 pixels per inch and 2540 hundredths of a millimetre per inch, integer division gives
    // 300 * 2540 / 96 = 7937 and 150 * 2540 / 96 = 3968.
    EXPECT_EQ(logical, Size(300 * 2540 / 96, 150 * 2540 / 96)); // 96 dpi screen pixels
    ZimDefaults& d = module->GetDefaults();
    const struct {
        int32_t resolution;
        Size user;
        Size expected;
    } cases[] = {
        {75, Size(0, 0), Size(10160, 5080)},     {300, Size(0, 0), Size(2540, 1270)},
        {9999, Size(0, 0), Size(-1, -1)},        {0, Size(0, 0), logical},
        {0, Size(5000, 4000), Size(5000, 4000)},
    };
    for (const auto& c : cases) {
        d.nPrintResolution = c.resolution;
        Doc().SetPrintSize100(c.user);
        EXPECT_EQ(Doc().GetPrintSize100(), c.expected) << c.resolution;
    }
}

TEST_F(Document, PoolHasTheModuleDefaults)
{
    const ZfxItemPool& pool = Doc().GetPool();
    EXPECT_EQ(pool.GetName(), "ZimItemPool");
    EXPECT_EQ(pool.GetIdRanges(), (std::vector<ZfxItemPool::Range>{{30150, 30216}, {1000, 1066}}));
    EXPECT_TRUE(pool.IsFrozen());
    const struct {
        uint16_t which;
        int value;
    } ints[] = {{30209, 1}, {30210, 0}, {30214, 1}, {30215, 8}, {30216, 4}};
    for (const auto& c : ints) {
        const auto* item = ZfxItemCast<ZfxUInt16Item>(pool.GetDefaultItem(c.which));
        ASSERT_NE(item, nullptr) << c.which;
        EXPECT_EQ(item->GetValue(), c.value) << c.which;
    }
    EXPECT_EQ(ZfxItemCast<QkxColorItem>(pool.GetDefaultItem(30212))->GetValue(), COL_BLACK);
    EXPECT_EQ(ZfxItemCast<QkxColorItem>(pool.GetDefaultItem(30213))->GetValue().GetRGB(),
              0x0000B8FFu);
    EXPECT_NE(ZfxItemCast<ZfxVoidItem>(pool.GetDefaultItem(30150)), nullptr);
    // The effect dialogs' items carry their kinds, so scripts can give them.
    ASSERT_NE(ZfxItemCast<ZfxUInt16Item>(pool.GetDefaultItem(30181)), nullptr);
    EXPECT_EQ(ZfxItemCast<ZfxUInt16Item>(pool.GetDefaultItem(30181))->GetValue(), 64);
    // 67 is the length of each id range: 30216 - 30150 + 1 and 1066 - 1000 + 1.
    EXPECT_EQ(module->GetPoolDefaults().size(), 67u);
}

} // namespace
} // namespace zim::test
