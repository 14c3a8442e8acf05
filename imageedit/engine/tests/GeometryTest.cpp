// Geometry: mirror, crop, rotation and scaling.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

using namespace zim;
using namespace zimtest;

namespace {

// Numbered builds a w x h picture whose pixels record their own place: the first value is x, the
// second y and the third x*16+y cut to 8 bits. For example, pixel (3,2) gets {3, 2, 50}, so a
// misplaced pixel shows where it came from.
Rows Numbered(int w, int h)
{
    Rows rows(h, std::vector<Rgb>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[y][x] = {uint8_t(x), uint8_t(y), uint8_t(x * 16 + y)};
    return rows;
}

// Transform builds a picture h2 rows tall and w2 columns wide by calling at(x, y) for each output
// pixel, stored as out[y][x]; in is unused because each lambda captures its source itself.
Rows Transform(const Rows& in, int w2, int h2, std::function<Rgb(int x, int y)> at)
{
    Rows out(h2, std::vector<Rgb>(w2));
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x)
            out[y][x] = at(x, y);
    (void)in;
    return out;
}

} // namespace

// Each expected picture is built by index mapping on a Numbered source, so any pixel that moves
// wrongly fails the comparison.
TEST(Geometry, ExactTurnsAndMirrors)
{
    // Widths 1 to 5 cover the row padding; the larger sizes the turns' tiles
    // (partial ones too) and the mirror's steps of 5 and 64 pixels with their
    // rest.
    const std::pair<int, int> sizes[] = {{1, 3}, {2, 3},   {3, 3},   {4, 3},  {5, 3},  {6, 2},
                                         {7, 3}, {11, 19}, {17, 33}, {40, 5}, {64, 2}, {133, 3}};
    for (const auto& [w, h] : sizes) {
        const Rows in = Numbered(w, h);
        // A quarter turn swaps the sides: the output is h wide and w tall, and output (x, y) takes
        // input row x, column w-1-y. With w=3, h=2, output (0,0) is in[0][2], the input's
        // top-right corner, which is a counterclockwise turn.
        const Rows left = Transform(in, h, w, [&](int x, int y) { return in[x][w - 1 - y]; });
        // Output (x, y) takes in[h-1-x][y], so output (0,0) is the input's bottom-left corner,
        // which is a clockwise quarter turn.
        const Rows right = Transform(in, h, w, [&](int x, int y) { return in[h - 1 - x][y]; });
        // Reversing both the row and the column gives the half turn, with the sides unchanged.
        const Rows half =
            Transform(in, w, h, [&](int x, int y) { return in[h - 1 - y][w - 1 - x]; });
        // flop reverses the columns within each row, and flip below reverses the order of the
        // rows.
        const Rows flop = Transform(in, w, h, [&](int x, int y) { return in[y][w - 1 - x]; });
        const Rows flip = Transform(in, w, h, [&](int x, int y) { return in[h - 1 - y][x]; });
        struct Case {
            const char* name;
            std::function<bool(QkImage&)> op;
            const Rows& expect;
        };
        // Angles 89.6 and -180.4 are expected to give the exact turns of 90 and -180, and 450 and
        // -270 the same result as 90. A scale of 100 % by 100 % must leave the picture as it was
        // in both modes.
        const std::vector<Case> cases = {
            {"rotate 90", [](QkImage& i) { return i.Rotate(90, Color(), nullptr); }, left},
            {"rotate 89.6", [](QkImage& i) { return i.Rotate(89.6f, Color(), nullptr); }, left},
            {"rotate 450", [](QkImage& i) { return i.Rotate(450, Color(), nullptr); }, left},
            {"rotate -270", [](QkImage& i) { return i.Rotate(-270, Color(), nullptr); }, left},
            {"rotate -90", [](QkImage& i) { return i.Rotate(-90, Color(), nullptr); }, right},
            {"rotate 270", [](QkImage& i) { return i.Rotate(270, Color(), nullptr); }, right},
            {"rotate 180", [](QkImage& i) { return i.Rotate(180, Color(), nullptr); }, half},
            {"rotate -180.4", [](QkImage& i) { return i.Rotate(-180.4f, Color(), nullptr); }, half},
            {"rotate 0", [](QkImage& i) { return i.Rotate(0, Color(), nullptr); }, in},
            {"mirror left-right", [](QkImage& i) { return i.Mirror(1, nullptr); }, flop},
            {"mirror top-bottom", [](QkImage& i) { return i.Mirror(0, nullptr); }, flip},
            {"scale 100 fast", [](QkImage& i) { return i.Scale(100, 100, 0, nullptr); }, in},
            {"scale 100 smooth", [](QkImage& i) { return i.Scale(100, 100, 1, nullptr); }, in},
        };
        // Each case starts from a fresh image, and both the pixel buffer and the output bitmap
        // must match the expectation.
        for (const Case& c : cases) {
            auto img = MakeImage(in);
            ASSERT_TRUE(c.op(*img)) << c.name << " width " << w;
            EXPECT_EQ(Pixels(*img), c.expect) << c.name << " width " << w;
            EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), c.expect) << c.name << " width " << w;
        }
    }
}

TEST(Geometry, MirrorInsideARectangle)
{
    const Rows in = Numbered(5, 4);
    auto img = MakeImage(in);
    // The expectation mirrors columns 1..3 about column 2 (x becomes 4-x) in rows 1..3 only, so
    // row 0 and columns 0 and 4 keep their pixels.
    ASSERT_TRUE(img->Mirror(1, Rectangle(1, 1, 3, 9), nullptr)); // columns 1..3, rows 1..3
    Rows expect = in;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            expect[y][x] = in[y][4 - x];
    EXPECT_EQ(Pixels(*img), expect);
    // Mirroring the same rectangle a second time must bring back the input exactly.
    ASSERT_TRUE(img->Mirror(1, Rectangle(1, 1, 3, 9), nullptr));
    EXPECT_EQ(Pixels(*img), in);
    // After the top-bottom mirror, column 1 of row 2 must hold row 3's pixel, while column 2 must
    // stay as it was.
    ASSERT_TRUE(img->Mirror(0, Rectangle(0, 2, 1, 3), nullptr));
    EXPECT_EQ(Pixels(*img)[2][1], in[3][1]);
    EXPECT_EQ(Pixels(*img)[2][2], in[2][2]);
}

TEST(Geometry, CropKeepsOnlyThePartInsideThePicture)
{
    const Rows in = Numbered(5, 4);
    struct Case {
        Point at;
        Size size;
        // For example, a crop at {3,2} of size 10x10 on the 5x4 picture keeps 5-3=2 columns and
        // 4-2=2 rows. A crop at {-2,-1} of size 3x3 keeps 1 column and 2 rows from the origin.
        int x0, y0, w, h; // expected source; w 0: refused
    };
    const std::vector<Case> cases = {
        {{1, 1}, {3, 2}, 1, 1, 3, 2},   {{0, 0}, {5, 4}, 0, 0, 5, 4},
        {{3, 2}, {10, 10}, 3, 2, 2, 2},                               // reaching outside: clipped
        {{-2, -1}, {3, 3}, 0, 0, 1, 2}, {{7, 0}, {2, 2}, 0, 0, 0, 0}, // wholly outside
        {{1, 1}, {0, 2}, 0, 0, 0, 0},                                 // zero width
        {{1, 1}, {-3, 2}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto img = MakeImage(in);
        const bool ok = img->Crop(c.at, c.size, nullptr);
        // The crop must succeed exactly when a non-empty part remains, and a refused crop must
        // leave the picture unchanged.
        ASSERT_EQ(ok, c.w > 0) << c.at.x << "," << c.at.y;
        if (!ok) {
            EXPECT_EQ(Pixels(*img), in);
            continue;
        }
        const Rows expect =
            Transform(in, c.w, c.h, [&](int x, int y) { return in[c.y0 + y][c.x0 + x]; });
        EXPECT_EQ(Pixels(*img), expect);
    }
}

TEST(Geometry, FreeRotationSizeAndFill)
{
    auto img = MakeImage(Uniform(9, 6, Grey(50)));
    // Turning 9x6 by 30 degrees has a bounding box of about 10.79 x 9.70; the expected sides 10
    // and 9 are the whole parts of these. The corners fall outside the turned picture and get the
    // fill colour, while the centre keeps the grey.
    ASSERT_TRUE(img->Rotate(30, Color(255, 0, 0), nullptr));
    EXPECT_EQ(img->GetWidth(), 10u);
    EXPECT_EQ(img->GetHeight(), 9u);
    const Rows out = Pixels(*img);
    const Rgb fill{255, 0, 0};
    EXPECT_EQ(out[0][0], fill);
    EXPECT_EQ(out[0][9], fill);
    EXPECT_EQ(out[8][0], fill);
    EXPECT_EQ(out[8][9], fill);
    EXPECT_EQ(out[4][5], Grey(50));
    // A NaN angle must be refused.
    EXPECT_FALSE(img->Rotate(std::nanf(""), Color(), nullptr));
}

TEST(Geometry, ScalingIndexSequences)
{
    // 10 -> 4 (fast): sources 0, 3, 5, 8; 4 -> 10: 0 0 1 1 2 2 2 3 3 3.
    Rows ten(1, std::vector<Rgb>(10));
    for (int x = 0; x < 10; ++x)
        ten[0][x] = Grey(uint8_t(x * 10));
    auto a = MakeImage(ten);
    // Scaling by 40 % in x and 100 % in y turns 10 columns into 4 and keeps the height. Grey(x*10)
    // makes each output value name its source column.
    ASSERT_TRUE(a->Scale(40, 100, 0, nullptr));
    EXPECT_EQ(Pixels(*a), (Rows{{Grey(0), Grey(30), Grey(50), Grey(80)}}));

    const Rows four = {{Grey(0), Grey(10), Grey(20), Grey(30)}};
    auto b = MakeImage(four);
    // Scaling by 250 % turns 4 columns into 10.
    ASSERT_TRUE(b->Scale(250, 100, 0, nullptr));
    const int src[10] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Pixels(*b)[0][x], Grey(uint8_t(src[x] * 10)));

    // 4 -> 7 smooth: sources 0 0 1 1 2 2 2, weights 0 512 0 512 0 512 1024.
    const Rows four2 = {{Grey(0), Grey(100), Grey(200), Grey(240)},
                        {Grey(0), Grey(100), Grey(200), Grey(240)}};
    auto c = MakeImage(four2);
    // At 175 %, 4 columns become 7. Weights are out of 1024: output 1 is source 0 blended halfway
    // to source 1, (0+100)/2 = 50; output 5 is 200 halfway to 240, giving 220; output 6 has weight
    // 1024 and takes 240 whole.
    ASSERT_TRUE(c->Scale(175, 100, 1, nullptr));
    const uint8_t expect[7] = {0, 50, 100, 150, 200, 220, 240};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Pixels(*c)[0][x], Grey(expect[x])) << x;

    // One pixel wide: the smooth scaling takes the fast path.
    auto d = MakeImage({{Grey(9)}, {Grey(90)}});
    // Scaling by 300 % makes each one-pixel row three copies of its pixel.
    ASSERT_TRUE(d->Scale(300, 100, 1, nullptr));
    EXPECT_EQ(Pixels(*d), (Rows{{Grey(9), Grey(9), Grey(9)}, {Grey(90), Grey(90), Grey(90)}}));
}

TEST(Geometry, ScalingRefusesSidesAbove16000AndSidesOfZero)
{
    const Rows in = Numbered(4, 3);
    struct Case {
        float x, y;
    };
    // 1638400 % of 4 would be 65536 pixels: it wraps to 0 in 16 bits; 1750000 %
    // would wrap to 4464; both are refused, like 400100 % (16004 pixels).
    for (const Case& c :
         {Case{400100, 100}, Case{100, 533400}, Case{1638400, 100}, Case{1750000, 100},
          Case{10, 100}, Case{-50, 100}, Case{std::nanf(""), 100}}) {
        // Every refusal must hold in both the fast and the smooth mode and leave the picture
        // unchanged. 533400 % of 3 rows is 16002, 10 % of 4 is under one pixel, and -50 and NaN
        // have no size.
        for (uint8_t smooth : {0, 1}) {
            auto img = MakeImage(in);
            EXPECT_FALSE(img->Scale(c.x, c.y, smooth, nullptr)) << c.x << " " << c.y;
            EXPECT_EQ(Pixels(*img), in);
        }
    }
    auto ok = MakeImage(in);
    // 400000 % of 4 is exactly 16000, the largest side accepted.
    EXPECT_TRUE(ok->Scale(400000, 100, 0, nullptr));
    EXPECT_EQ(ok->GetWidth(), 16000u);
}
