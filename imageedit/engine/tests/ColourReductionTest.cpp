// Ordered dithers and the poster effect.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace zim;
using namespace zimtest;

namespace {

// The dither matrix from its definition, independently of the engine.
int Matrix(int r, int c)
{
    // Builds the value two bits per step: for bit k of row and column, bit 7 - 2k gets their xor
    // and bit 6 - 2k gets the column bit. Example: Matrix(0, 1) sets both top bits, giving 192,
    // and Matrix(1, 0) sets only the xor bit, giving 128. Each (row bit, column bit) pair gives a
    // distinct pair of output bits, so a 16 x 16 cell holds each of 0..255 exactly once.
    int v = 0;
    for (int k = 0; k < 4; ++k) {
        const int rk = (r >> k) & 1, ck = (c >> k) & 1;
        v += ((rk ^ ck) << (7 - 2 * k)) + (ck << (6 - 2 * k));
    }
    return v;
}

} // namespace

TEST(ColourReduction, MatrixMatchesItsPublishedFirstRowAndColumn)
{
    // Only the first row and column are checked. In each, one argument is zero, so row entries
    // come only from column bits and column entries only from row bits.
    const int row[16] = {0, 192, 48, 240, 12, 204, 60, 252, 3, 195, 51, 243, 15, 207, 63, 255};
    const int col[16] = {0, 128, 32, 160, 8, 136, 40, 168, 2, 130, 34, 162, 10, 138, 42, 170};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Matrix(0, i), row[i]);
        EXPECT_EQ(Matrix(i, 0), col[i]);
    }
}

TEST(ColourReduction, DithersCellByCellOnConstantGreys)
{
    // 18 x 17 images: wider and higher than one matrix cell, width not a
    // multiple of 4. Expected: the formulas with the independent matrix;
    // buffer row = H - 1 - image row.
    struct Case {
        const char* name;
        bool (QkImage::*op)(ZimViewFrame*);
        uint8_t grey;
        // Gives the expected grey from the input grey v and the matrix value m. Example for mono
        // 128: (1286 * 128) / 5 = 32921, and 32921 + 256 * m reaches 65536 only when m >= 128, so
        // half the matrix values give 255.
        std::function<uint8_t(int v, int m)> expect;
    };
    // For 256 colours 140: 1286 * 140 = 180040 gives level 2 (0x66) up to m = 64 and level 3
    // (0x99) from m = 65, since 180040 + 256 * 65 = 196680 >= 3 * 65536. For mono 255, (1286 *
    // 255) / 5 = 65586 already passes 65536 at m = 0.
    const std::vector<Case> cases = {
        {"mono 128", &QkImage::DitherRGBToMono, 128,
         [](int v, int m) { return uint8_t((((1286 * v) / 5 + 256 * m) >> 16) ? 255 : 0); }},
        {"mono keeps 255", &QkImage::DitherRGBToMono, 255, [](int, int) { return uint8_t(255); }},
        {"16 grey 100", &QkImage::DitherRGBTo16Gray, 100,
         [](int v, int m) { return uint8_t(0x11 * ((3 * 1286 * v + 256 * m) >> 16)); }},
        {"16 grey keeps a level", &QkImage::DitherRGBTo16Gray, 0x77,
         [](int, int) { return uint8_t(0x77); }},
        {"16 colours 77", &QkImage::DitherRGBTo16, 77,
         [](int v, int m) { return uint8_t((((1286 * v) / 5 + 256 * m) >> 16) ? 255 : 0); }},
        {"256 colours 0", &QkImage::DitherRGBTo256, 0, [](int, int) { return uint8_t(0); }},
        {"256 colours 255", &QkImage::DitherRGBTo256, 255, [](int, int) { return uint8_t(255); }},
        {"256 colours 140", &QkImage::DitherRGBTo256, 140,
         [](int v, int m) { return uint8_t(0x33 * ((1286 * v + 256 * m) >> 16)); }},
    };
    const int w = 18, h = 17;
    for (const Case& c : cases) {
        auto img = MakeImage(Uniform(w, h, Grey(c.grey)));
        ASSERT_TRUE(((*img).*c.op)(nullptr)) << c.name;
        const Rows out = Pixels(*img);
        std::set<uint8_t> seen;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int bufRow = h - 1 - y;
                // The matrix is indexed by buffer row, not image row, and both coordinates wrap
                // every 16. So the 18 x 17 image uses cells 0..15 and then 0..1 across, and 0..15
                // then 0 down.
                const uint8_t e = c.expect(c.grey, Matrix(bufRow % 16, x % 16));
                ASSERT_EQ(out[y][x], Grey(e)) << c.name << " at " << x << "," << y;
                seen.insert(e);
            }
        // Only the mid-grey case must show both outputs. The constant cases would fail a two-value
        // check.
        if (c.grey == 128) {
            EXPECT_EQ(seen.size(), 2u) << "mid grey becomes a pattern";
        }
    }
}

TEST(ColourReduction, DitherPalettes)
{
    // Only the resulting palettes are checked; the 2 x 2 grey input just lets each dither run.
    auto mono = MakeImage(Uniform(2, 2, Grey(9)));
    ASSERT_TRUE(mono->DitherRGBToMono(nullptr));
    EXPECT_EQ(mono->GetPalette().count, 2u);
    EXPECT_EQ(mono->GetPalette().entries[1], (ZimPaletteEntry{255, 255, 255}));

    auto grey = MakeImage(Uniform(2, 2, Grey(9)));
    ASSERT_TRUE(grey->DitherRGBTo16Gray(nullptr));
    ASSERT_EQ(grey->GetPalette().count, 16u);
    EXPECT_EQ(grey->GetPalette().entries[15], (ZimPaletteEntry{255, 255, 255}));
    // Grey entries step by 0x11, so entry 3 is 0x33 and entry 15 is 0xFF.
    EXPECT_EQ(grey->GetPalette().entries[3], (ZimPaletteEntry{0x33, 0x33, 0x33}));

    auto c16 = MakeImage(Uniform(2, 2, Grey(9)));
    ASSERT_TRUE(c16->DitherRGBTo16(nullptr));
    // Eight entries, one bit per channel in the order the messages name; entry 7 has every bit
    // set.
    const ZimPalette& p16 = c16->GetPalette();
    ASSERT_EQ(p16.count, 8u);
    EXPECT_EQ(p16.entries[1], (ZimPaletteEntry{255, 0, 0})) << "blue";
    EXPECT_EQ(p16.entries[2], (ZimPaletteEntry{0, 255, 0})) << "green";
    EXPECT_EQ(p16.entries[4], (ZimPaletteEntry{0, 0, 255})) << "red";
    EXPECT_EQ(p16.entries[7], (ZimPaletteEntry{255, 255, 255}));

    auto c256 = MakeImage(Uniform(2, 2, Grey(9)));
    ASSERT_TRUE(c256->DitherRGBTo256(nullptr));
    const ZimPalette& p = c256->GetPalette();
    ASSERT_EQ(p.count, 232u);
    EXPECT_EQ(p.entries[15], (ZimPaletteEntry{0, 0, 0}));
    // The colour cube starts at index 16, as index 16 + 36a + 6b + c with steps of 0x33. So a = 5,
    // b = 1, c = 2 gives 0xFF, 0x33 and 0x66, listed here from c to a. The cube adds 216 entries
    // for 232 in all, and 231 is the all-5 white.
    EXPECT_EQ(p.entries[16 + 36 * 5 + 6 * 1 + 2], (ZimPaletteEntry{0x66, 0x33, 0xFF}));
    EXPECT_EQ(p.entries[231], (ZimPaletteEntry{255, 255, 255}));
}

TEST(ColourReduction, PosterByPopularity)
{
    const Link none;
    struct Case {
        const char* name;
        uint16_t colours;
        Rectangle rect;
        Rows in, out;
    };
    // Every expected colour has each channel at a multiple of 32 (255 -> 224, 100 -> 96, 10 -> 0).
    // Which of them a pixel gets depends on the bin counts, not on the pixel alone.
    const Rgb red{255, 0, 0}, white{255, 255, 255}, dark{10, 10, 10}, pink{250, 100, 100};
    const std::vector<Case> cases = {
        {"white becomes 224", 4, Rectangle(), {{white, white}}, {{Grey(224), Grey(224)}}},
        // Two bins counted 2 and 1; one colour: everything maps to the first.
        {"one colour",
         1,
         Rectangle(),
         {{red, red, dark}},
         {{{224, 0, 0}, {224, 0, 0}, {224, 0, 0}}}},
        // Ties go to the lower bin: dark (bin 0) before red (bin 7).
        {"tie", 1, Rectangle(), {{red, dark}}, {{Grey(0), Grey(0)}}},
        // More colours than bins: the rest are black; pink is nearer to red.
        {"spare entries are black",
         5,
         Rectangle(),
         {{red, red, pink}},
         {{{224, 0, 0}, {224, 0, 0}, {224, 96, 96}}}},
        // Only the region counts and changes: red wins inside, dark outside stays.
        {"rectangle",
         1,
         Rectangle(2, 0, 5, 0),
         {{dark, dark, red, red}},
         {{dark, dark, {224, 0, 0}, {224, 0, 0}}}},
    };
    for (const Case& c : cases) {
        auto img = MakeImage(c.in);
        ASSERT_TRUE(img->Poster(c.colours, c.rect, none, nullptr)) << c.name;
        EXPECT_EQ(Pixels(*img), c.out) << c.name;
        // Every case, the region form included, ends with a true-colour palette.
        EXPECT_TRUE(img->GetPalette().IsTrueColor()) << c.name;
    }
}
