// Outputs large enough to be written with streaming stores hold the pixels
// the cached path writes: a point operation on a big picture equals the same
// operation on its top and bottom halves, each small enough to be written
// through the cache; a rectangle keeps every pixel outside it.
#include "imageedit/engine/QkImage.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimStreamStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

using namespace zim;

namespace {

// An odd width gives the rows padding and moves each row's first line
// boundary to a different pixel.
constexpr uint32_t W = 2401, H = 2400;

using Op = std::function<bool(QkImage&)>;

// The picture's pixel bytes, top row first, without the padding.
std::vector<uint8_t> RowBytes(const ZimBufferView& b, uint32_t firstTopRow, uint32_t rows)
{
    std::vector<uint8_t> bytes;
    for (uint32_t y = firstTopRow; y < firstTopRow + rows; ++y) {
        // Each row starts stride bytes after the previous one, and only width*3 bytes of it are
        // kept, so padding never enters the comparison.
        const uint8_t* row = b.data + size_t(y) * b.stride;
        bytes.insert(bytes.end(), row, row + size_t(b.width) * 3);
    }
    return bytes;
}

// Noise fills each row's pixel bytes with xorshift64 output, so the same seed always rebuilds the
// same picture.
Bitmap Noise(uint32_t width, uint32_t height, uint64_t seed)
{
    Bitmap bmp = Bitmap::CreateTrueColor(width, height);
    // For seed 0 the +1 keeps the state from starting at zero, where xorshift would stay at zero
    // forever.
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = bmp.GetScanline(y);
        for (uint32_t i = 0; i < 3 * width; ++i) {
            state ^= state << 13; // xorshift64: enough noise, and quick under the sanitizers
            state ^= state >> 7;
            state ^= state << 17;
            // Bits 24..31 of the state become the byte.
            row[i] = uint8_t(state >> 24);
        }
    }
    return bmp;
}

// Rows first .. first + rows - 1 (top first) of a picture as a new one.
Bitmap Band(const Bitmap& src, uint32_t first, uint32_t rows)
{
    // Band copies only width*3 pixel bytes from each source scanline first+y and leaves the copy's
    // padding as created.
    Bitmap bmp = Bitmap::CreateTrueColor(src.GetWidth(), rows);
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(bmp.GetScanline(y), src.GetScanline(first + y), size_t(src.GetWidth()) * 3);
    return bmp;
}

// whole runs an operation on the full picture, and inRect runs the same operation limited to a
// rectangle.
struct Case {
    const char* name;
    Op whole;
    std::function<bool(QkImage&, const Rectangle&)> inRect;
};

const std::vector<Case>& Cases()
{
    // The halves comparison only holds for operations whose rows do not depend on other rows.
    // Mirror left-right moves pixels only within a row, so it qualifies.
    static const std::vector<Case> cases = {
        {"contrast", [](QkImage& i) { return i.EnhanceContrast(40, Rectangle(), nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.EnhanceContrast(40, r, nullptr); }},
        {"gamma", [](QkImage& i) { return i.GammaCorrection(0.6f, Rectangle(), nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.GammaCorrection(0.6f, r, nullptr); }},
        {"rgb", [](QkImage& i) { return i.AdjustRGB(10, -20, 30, nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.AdjustRGB(10, -20, 30, r, nullptr); }},
        {"sepia", [](QkImage& i) { return i.Sepia(30, 0, nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.Sepia(30, 0, r, nullptr); }},
        {"luminance", [](QkImage& i) { return i.AdjustLuminance(-25, nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.AdjustLuminance(-25, r, nullptr); }},
        {"grey", [](QkImage& i) { return i.Grayscale(256, nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.Grayscale(256, r, nullptr); }},
        {"grey levels", [](QkImage& i) { return i.Grayscale(7, nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.Grayscale(7, r, nullptr); }},
        {"mirror left-right", [](QkImage& i) { return i.Mirror(1, nullptr); },
         [](QkImage& i, const Rectangle& r) { return i.Mirror(1, r, nullptr); }},
    };
    return cases;
}

} // namespace

TEST(LargeOutput, StreamedWholeImageEqualsCachedHalves)
{
    const Bitmap pic = Noise(W, H, 7);
    const uint32_t half = H / 2;
    // These two checks make sure the whole picture is above the streaming threshold and a half is
    // below it. Without them, the test could compare two cached outputs and prove nothing.
    ASSERT_TRUE(ZimStreamsOutput(size_t(ZimStride(W)) * H));
    ASSERT_FALSE(ZimStreamsOutput(size_t(ZimStride(W)) * half));
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Fresh images for each case keep one operation from feeding the next.
        QkImage big(pic, 256, 0, nullptr), top(Band(pic, 0, half), 256, 0, nullptr),
            bottom(Band(pic, half, H - half), 256, 0, nullptr);
        ASSERT_TRUE(c.whole(big) && c.whole(top) && c.whole(bottom));
        // Rows 0..half-1 of the big result must equal the top band, and the rest must equal the
        // bottom band.
        EXPECT_TRUE(RowBytes(big.GetCurrentBuffer(), 0, half) ==
                    RowBytes(top.GetCurrentBuffer(), 0, half));
        EXPECT_TRUE(RowBytes(big.GetCurrentBuffer(), half, H - half) ==
                    RowBytes(bottom.GetCurrentBuffer(), 0, H - half));
    }
}

TEST(LargeOutput, StreamedRectangleKeepsTheRest)
{
    const Bitmap pic = Noise(W, H, 11);
    // Odd edges: the region's rows start and end off every line boundary.
    const Rectangle rect(Point(37, 501), Size(2001, 1299));
    // The region's bounds are inclusive: the code below uses lastRow as the final row and
    // right+1-left as the width.
    const ZimRegion reg = ZimRegion::Of(rect, W, H);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // part is changed only in the rectangle, whole everywhere, and original never, so original
        // serves as the reference for the pixels the rectangle must keep.
        QkImage whole(pic, 256, 0, nullptr), part(pic, 256, 0, nullptr),
            original(pic, 256, 0, nullptr);
        ASSERT_TRUE(c.inRect(part, rect));
        ASSERT_TRUE(c.whole(whole));
        const ZimBufferView p = part.GetCurrentBuffer(), w = whole.GetCurrentBuffer(),
                            o = original.GetCurrentBuffer();
        const bool mirrored = std::string_view(c.name) == "mirror left-right";
        // left is the region's first byte within a row, and cols is its byte width. For a region
        // with left 37 and right 2037, they are 111 and 6003.
        const size_t left = size_t(reg.left) * 3, cols = size_t(reg.right + 1 - reg.left) * 3;
        size_t wrong = 0;
        for (uint32_t r = 0; r < H; ++r) {
            // Rows outside the region must be byte-for-byte unchanged.
            if (r < reg.firstRow || r > reg.lastRow) {
                wrong += std::memcmp(p.Row(r), o.Row(r), size_t(W) * 3) != 0;
                continue;
            }
            wrong += std::memcmp(p.Row(r), o.Row(r), left) != 0;
            wrong += std::memcmp(p.Row(r) + left + cols, o.Row(r) + left + cols,
                                 size_t(W) * 3 - left - cols) != 0;
            // Inside the region, a point operation must match the whole-picture result.
            if (!mirrored) {
                wrong += std::memcmp(p.Row(r) + left, w.Row(r) + left, cols) != 0;
                continue;
            }
            // A mirror confined to the rectangle takes pixel x from left+right-x of the original,
            // not from the far side of the picture as a whole mirror would.
            for (uint32_t x = reg.left; x <= reg.right; ++x)
                wrong += std::memcmp(p.Pixel(r, x), o.Pixel(r, reg.left + reg.right - x), 3) != 0;
        }
        // wrong counts mismatched rows, segments and pixels, not bytes.
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(LargeOutput, StreamedFlipReversesTheRows)
{
    const Bitmap pic = Noise(W, H, 13);
    QkImage img(pic, 256, 0, nullptr), original(pic, 256, 0, nullptr);
    ASSERT_TRUE(img.Mirror(0, nullptr));
    const ZimBufferView b = img.GetCurrentBuffer(), o = original.GetCurrentBuffer();
    size_t wrong = 0;
    // The top-bottom mirror must turn row r into original row H-1-r, with each row compared over
    // its pixel bytes only.
    for (uint32_t r = 0; r < H; ++r)
        wrong += std::memcmp(b.Row(r), o.Row(H - 1 - r), size_t(W) * 3) != 0;
    EXPECT_EQ(wrong, 0u);
}
