// Artistic effects: tiles, mosaic, charcoal, pop art.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include "imageedit/engine/ZimRandom.h"

#include <gtest/gtest.h>

#include <set>

using namespace zim;
using namespace zimtest;

TEST(Effect, TilesLaidFromTheBottomLeftWithPartialCells)
{
    // 10 x 7, cells 4 x 4: columns of 4, 4, 2; rows of cells 4 (bottom) and 3 (top).
    Rows in(7, std::vector<Rgb>(10));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            in[y][x] = Grey(uint8_t(x * 10 + y * 3));
    auto img = MakeImage(in);
    ASSERT_TRUE(img->Pixellize({4, 4}, nullptr));
    const Rows out = Pixels(*img);
    // Integer mean of the red channel over an inclusive box, truncated and returned as grey. The
    // input is grey, so red stands for all channels.
    auto mean = [&](int x0, int x1, int y0, int y1) {
        int sum = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                sum += in[y][x].r;
        return Grey(uint8_t(sum / ((x1 - x0 + 1) * (y1 - y0 + 1))));
    };
    // Column cells start at x = 0, 4 and 8, and the last is only 2 wide.
    const int xs[3][2] = {{0, 3}, {4, 7}, {8, 9}};
    const int ys[2][2] = {{0, 2}, {3, 6}}; // image rows: 3-row cells at the top
    for (const auto& cx : xs)
        for (const auto& cy : ys) {
            const Rgb m = mean(cx[0], cx[1], cy[0], cy[1]);
            for (int y = cy[0]; y <= cy[1]; ++y)
                for (int x = cx[0]; x <= cx[1]; ++x)
                    ASSERT_EQ(out[y][x], m) << x << "," << y;
        }
    // Rectangle whose sides are multiples of the cell: no partial cells, the rest untouched.
    auto r = MakeImage(in);
    // With 2 x 2 cells, the 4 x 4 region is laid from its own bottom-left: image rows 3..4 and
    // 1..2, columns 1..2 and 3..4.
    ASSERT_TRUE(r->Pixellize({2, 2}, Rectangle(1, 1, 4, 4), nullptr));
    const Rows ro = Pixels(*r);
    EXPECT_EQ(ro[4][1], mean(1, 2, 3, 4));
    EXPECT_EQ(ro[1][4], mean(3, 4, 1, 2));
    EXPECT_EQ(ro[0][0], in[0][0]);
    EXPECT_EQ(ro[5][5], in[5][5]);
    // A zero side in either position is refused, for tiles and mosaic alike.
    EXPECT_FALSE(r->Pixellize({0, 2}, nullptr)) << "a cell of 0 is refused";
    EXPECT_FALSE(r->Mosaic({3, 0}, Rectangle(), nullptr));
}

TEST(Effect, MosaicAndCharcoalOfUniformImages)
{
    const Rows uni = Uniform(6, 5, {60, 120, 180});
    auto m = MakeImage(uni);
    // A uniform image gives back its own colour, with or without a region.
    ASSERT_TRUE(m->Mosaic({2, 3}, Rectangle(), nullptr));
    EXPECT_EQ(Pixels(*m), uni);
    auto mr = MakeImage(uni);
    ASSERT_TRUE(mr->Mosaic({2, 3}, Rectangle(0, 0, 3, 3), nullptr));
    EXPECT_EQ(Pixels(*mr), uni);

    auto c = MakeImage(uni);
    ASSERT_TRUE(c->Charcoal(Rectangle(), nullptr));
    // With no edges anywhere every pixel turns white. The whole-image form installs a 256-entry
    // grey palette whose entry i is i.
    EXPECT_EQ(Pixels(*c), Uniform(6, 5, Grey(255)));
    ASSERT_EQ(c->GetPalette().count, 256u);
    EXPECT_EQ(c->GetPalette().entries[77], (ZimPaletteEntry{77, 77, 77}));
}

TEST(Effect, CharcoalOfAStepEdge)
{
    // Left columns 0, right columns 100: |gx| = 400 -> 255 -> black at the edge.
    Rows in = Uniform(4, 3, Grey(0));
    for (auto& row : in)
        row[2] = row[3] = Grey(100);
    auto img = MakeImage(in);
    ASSERT_TRUE(img->Charcoal(Rectangle(), nullptr));
    // Every pixel, the border columns included, ends black.
    EXPECT_EQ(Pixels(*img), Uniform(4, 3, Grey(0)));
    // Step of 20: gx = 80, so 255 - 80 = 175; the rectangle form leaves the palette.
    for (auto& row : in)
        row[2] = row[3] = Grey(20);
    auto r = MakeImage(in);
    // Only pixel (1, 1) is in the region; its neighbour (2, 1) keeps its 20.
    ASSERT_TRUE(r->Charcoal(Rectangle(1, 1, 1, 1), nullptr));
    EXPECT_EQ(Pixels(*r)[1][1], Grey(175));
    EXPECT_EQ(Pixels(*r)[1][2], Grey(20));
    EXPECT_TRUE(r->GetPalette().IsTrueColor());
}

TEST(Effect, PopartIsRepeatableWithASeedAndStaysInItsRectangle)
{
    Rows in(6, std::vector<Rgb>(7));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            in[y][x] = {uint8_t(x * 37), uint8_t(y * 45), uint8_t((x * y * 13) % 256)};
    // Runs with a fixed seed and resets it to none afterwards, so later code is not left seeded.
    auto run = [&](uint32_t seed, const Rectangle& r) {
        ZimRandom::SetFixedSeed(seed);
        auto img = MakeImage(in);
        EXPECT_TRUE(img->Popart(r, nullptr));
        ZimRandom::SetFixedSeed(std::nullopt);
        return img;
    };
    const Rows a = Pixels(*run(7, Rectangle()));
    EXPECT_EQ(a, Pixels(*run(7, Rectangle())));
    bool differs = false;
    // Seeds 8..11 are tried in turn, and one differing result is enough.
    for (uint32_t seed = 8; seed < 12 && !differs; ++seed)
        differs = Pixels(*run(seed, Rectangle())) != a;
    EXPECT_TRUE(differs);
    // Every result colour is a bin colour (multiples of 32).
    for (const auto& row : a)
        for (const Rgb& p : row)
            EXPECT_TRUE(p.r % 32 == 0 && p.g % 32 == 0 && p.b % 32 == 0);
    auto whole = run(7, Rectangle());
    EXPECT_EQ(whole->GetPalette().count, 256u);

    // The region clips to columns 2..6 and rows 1..3 of the 7 x 6 image. Outside it pixels must
    // match the input, and the region form leaves the palette true colour.
    auto part = run(7, Rectangle(2, 1, 20, 3));
    const Rows p = Pixels(*part);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            if (!(x >= 2 && y >= 1 && y <= 3)) {
                EXPECT_EQ(p[y][x], in[y][x]);
            }
    EXPECT_TRUE(part->GetPalette().IsTrueColor());
}
