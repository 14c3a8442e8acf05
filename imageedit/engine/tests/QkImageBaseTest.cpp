// The image base: buffer layout, stages, palette, output bitmap, undo/redo.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include <gtest/gtest.h>

using namespace zim;
using namespace zimtest;

// Widths 1 to 5 cover every remainder of 3 × width modulo 4, and the stride rounds the row up to
// whole 4-byte units: width 1 gives 3 bytes and stride 4, width 4 gives 12 and 12, width 5 gives
// 15 and 16.
TEST(QkImageBase, BufferLayoutForWidthsOneToFive)
{
    for (uint32_t w = 1; w <= 5; ++w) {
        Rows rows(2, std::vector<Rgb>(w));
        for (uint32_t x = 0; x < w; ++x) {
            rows[0][x] = {uint8_t(10 + x), 20, 30}; // top row
            rows[1][x] = {uint8_t(40 + x), 50, 60}; // bottom row
        }
        auto img = MakeImage(rows);
        ASSERT_TRUE(img->IsValid());
        const ZimBufferView b = img->GetCurrentBuffer();
        EXPECT_EQ(b.stride, (3 * w + 3) / 4 * 4) << "width " << w;
        EXPECT_EQ(b.stride % 4, 0u);
        // Buffer row 0 is the bottom row, bytes blue, green, red.
        EXPECT_EQ(b.Row(0)[0], 60);
        EXPECT_EQ(b.Row(0)[2], 40);
        // Pixel takes the buffer row, then the column; buffer row 1 is the top picture row, whose
        // last red is 10 + w - 1.
        EXPECT_EQ(b.Pixel(1, w - 1)[2], 10 + w - 1);
        EXPECT_EQ(Pixels(*img), rows);
        ASSERT_TRUE(img->CreateOutBitmap(256, 0, nullptr));
        EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), rows);
        EXPECT_EQ(img->GetSaveBitmap(), img->GetOutBitmap());
    }
}

TEST(QkImageBase, ConstructionThatFailsLeavesTheImageInvalid)
{
    // A default Bitmap gives an image that is not valid, and each later call on it returns false.
    QkImage empty(Bitmap(), 256, 0, nullptr);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.CreateOutBitmap(256, 0, nullptr));
    EXPECT_FALSE(empty.Invert(nullptr));
    EXPECT_FALSE(empty.BeginProcessing(1));
    EXPECT_FALSE(empty.DoUndo(nullptr));
}

TEST(QkImageBase, PaletteBitmapGivesDepthClassAndPalette)
{
    struct Case {
        uint16_t bits;
        ZimDepthType depth;
    };
    for (const Case& c : {Case{1, ZIM_DEPTH_MONO}, Case{4, ZIM_DEPTH_16}, Case{8, ZIM_DEPTH_256}}) {
        Bitmap bmp =
            Bitmap::CreatePalette(3, 2, c.bits, {BitmapColor(0, 0, 0), BitmapColor(200, 100, 50)});
        // Index 1 goes at row 0, column 2, so the read-back must find the second palette colour
        // there and the first at row 1, column 0.
        ASSERT_TRUE(bmp.SetPixel(0, 2, BitmapColor(uint8_t(1))));
        QkImage img(bmp, 256, 0, nullptr);
        ASSERT_TRUE(img.IsValid());
        EXPECT_EQ(img.GetDepth(), c.depth);
        ASSERT_EQ(img.GetPalette().count, 2u);
        // Palette entries are held blue, green, red, so the colour (200, 100, 50) is stored as
        // {50, 100, 200}.
        EXPECT_EQ(img.GetPalette().entries[1], (ZimPaletteEntry{50, 100, 200}));
        EXPECT_EQ(Pixels(img)[0][2], (Rgb{200, 100, 50}));
        EXPECT_EQ(Pixels(img)[1][0], (Rgb{0, 0, 0}));
    }
    auto tc = MakeImage(Uniform(2, 2, Grey(9)));
    EXPECT_EQ(tc->GetDepth(), ZIM_DEPTH_TRUECOLOR);
    EXPECT_TRUE(tc->GetPalette().IsTrueColor());
}

TEST(QkImageBase, PaletteTakesAppendedEntriesUpTo256)
{
    auto img = MakeImage(Uniform(1, 1, Grey(0)));
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_TRUE(img->GetPalette().Append({uint8_t(i), 0, 0}));
    // The 257th append is refused and the count stays at 256.
    EXPECT_FALSE(img->GetPalette().Append({1, 2, 3}));
    EXPECT_EQ(img->GetPalette().count, 256u);
}

TEST(QkImageBase, StagesSwitchTheSelectorAndCarryThePalette)
{
    Bitmap bmp = Bitmap::CreatePalette(5, 3, 8, {BitmapColor(1, 2, 3)});
    QkImage img(bmp, 256, 0, nullptr);
    EXPECT_EQ(img.GetBufferMode(), 1u);
    // A new size of 5 by 7: the out buffer's stride is 5 × 3 = 15 rounded up to 16, while the in
    // buffer keeps the old height 3 until EndProcessing makes 7 the image height.
    ASSERT_TRUE(img.BeginProcessingExt(5, 7, 1));
    EXPECT_EQ(img.OutBuffer().stride, 16u);
    EXPECT_EQ(img.InBuffer().height, 3u);
    img.EndProcessing();
    EXPECT_NE(img.GetBufferMode(), 1u);
    EXPECT_EQ(img.GetHeight(), 7u);
    ASSERT_EQ(img.GetPalette().count, 1u);
    EXPECT_EQ(img.GetPalette().entries[0], (ZimPaletteEntry{3, 2, 1}));
    // A width of 0 or one above MAX_SIDE is refused.
    EXPECT_FALSE(img.BeginProcessingExt(0, 7, 1));
    EXPECT_FALSE(img.BeginProcessingExt(QkImageBase::MAX_SIDE + 1, 1, 1));
}

TEST(QkImageBase, UndoAndRedoOfOneAndTwoStageOperations)
{
    const Rows orig = {{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}},
                       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                       {{11, 12, 13}, {14, 15, 16}, {17, 18, 19}}};
    auto img = MakeImage(orig);
    EXPECT_FALSE(img->DoUndo(nullptr)) << "nothing to undo yet";
    EXPECT_FALSE(img->DoRedo(nullptr));
    ASSERT_TRUE(img->Invert(nullptr));
    const Rows inverted = Pixels(*img);
    ASSERT_TRUE(img->DoUndo(nullptr));
    EXPECT_EQ(Pixels(*img), orig);
    EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), orig);
    // Undo keeps one level, so a second undo fails and leaves the restored picture.
    EXPECT_FALSE(img->DoUndo(nullptr)) << "one level only";
    EXPECT_EQ(Pixels(*img), orig);
    ASSERT_TRUE(img->DoRedo(nullptr));
    EXPECT_EQ(Pixels(*img), inverted);
    EXPECT_FALSE(img->DoRedo(nullptr));

    // Two stages (tiles, then sharpening) undo as one operation, and a size
    // change is undone too.
    ASSERT_TRUE(img->Mosaic({2, 2}, Rectangle(), nullptr));
    ASSERT_TRUE(img->DoUndo(nullptr));
    EXPECT_EQ(Pixels(*img), inverted);
    // A width argument of 200 doubles the width from 3 to 6; undo then restores both the size and
    // the pixels.
    ASSERT_TRUE(img->Scale(200, 100, 0, nullptr));
    EXPECT_EQ(img->GetWidth(), 6u);
    ASSERT_TRUE(img->DoUndo(nullptr));
    EXPECT_EQ(Pixels(*img), inverted);
}

TEST(QkImageBase, RefusedStageChangesNothing)
{
    const Rows orig = Uniform(4, 4, {1, 2, 3});
    // The first stage is refused, so Invert fails before any progress indicator is made, the
    // pixels stay, and nothing is left to undo.
    RefusingImage img(MakeBitmap(orig), 1);
    ASSERT_TRUE(img.CreateOutBitmap(256, 0, nullptr));
    RecordingFrame frame;
    EXPECT_FALSE(img.Invert(&frame));
    EXPECT_EQ(Pixels(img), orig);
    EXPECT_TRUE(frame.logs.empty()) << "no progress before the stage began";
    EXPECT_FALSE(img.DoUndo(nullptr));
}
