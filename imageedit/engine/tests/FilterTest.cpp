// Neighbourhood filters: convolution borders, truncation, relief, median.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zim;
using namespace zimtest;

namespace {
// Default link for Emboss calls that need no completion callback.
const Link NO_LINK;
}

TEST(Filter, UniformImagesStayOrBecomeTheFlatShade)
{
    const Rows uni = Uniform(5, 4, {90, 140, 33});
    struct Case {
        const char* name;
        std::function<bool(QkImage&)> op;
        Rows expect;
    };
    // A flat image has no slope, so relief depends only on the light: 180 for elevation 45 at any
    // depth, 0 for a light below the horizon. Smooth, sharpen and median give back the input
    // unchanged.
    const std::vector<Case> cases = {
        {"smooth", [](QkImage& i) { return i.Smooth(1, Rectangle(), nullptr); }, uni},
        {"sharpen 9", [](QkImage& i) { return i.Sharpen(9, Rectangle(), nullptr); }, uni},
        {"sharpen 23", [](QkImage& i) { return i.Sharpen(23, Rectangle(), nullptr); }, uni},
        {"median", [](QkImage& i) { return i.RemoveNoise(Rectangle(), nullptr); }, uni},
        {"relief 45/45 depth 1",
         [](QkImage& i) { return i.Emboss(45, 45, 1, Rectangle(), NO_LINK, nullptr); },
         Uniform(5, 4, Grey(180))},
        {"relief 45/45 depth 2000",
         [](QkImage& i) { return i.Emboss(45, 45, 2000, Rectangle(), NO_LINK, nullptr); },
         Uniform(5, 4, Grey(180))},
        {"relief below the horizon",
         [](QkImage& i) { return i.Emboss(0, -30, 3, Rectangle(), NO_LINK, nullptr); },
         Uniform(5, 4, Grey(0))},
    };
    // Each case starts from a fresh copy, so one operation's result never feeds the next.
    for (const Case& c : cases) {
        auto img = MakeImage(uni);
        ASSERT_TRUE(c.op(*img)) << c.name;
        EXPECT_EQ(Pixels(*img), c.expect) << c.name;
    }
}

TEST(Filter, SmoothingThreeByThreeCopiesTheCentreToTheBorder)
{
    Rows in = Uniform(3, 3, Grey(0));
    in[1][1] = Grey(170); // centre weight 5: 850 / 17 = 50
    in[0][0] = Grey(34);  // corner weight 1: 2 more
    auto img = MakeImage(in);
    ASSERT_TRUE(img->Smooth(1, Rectangle(), nullptr));
    // The whole form replaces the 8 border pixels with the one interior result, so all nine become
    // 52.
    EXPECT_EQ(Pixels(*img), Uniform(3, 3, Grey(52)));
}

TEST(Filter, SharpeningSaturatesAndTruncatesTowardZero)
{
    // Edge between 0 and 255, centre 9 (divisor 1): both sides saturate.
    const Rows edge = {{Grey(0), Grey(0), Grey(255), Grey(255)},
                       {Grey(0), Grey(0), Grey(255), Grey(255)},
                       {Grey(0), Grey(0), Grey(255), Grey(255)}};
    auto img = MakeImage(edge);
    ASSERT_TRUE(img->Sharpen(9, Rectangle(), nullptr));
    // Results past 255 or below 0 are clamped, so the sharpened edge comes back unchanged.
    EXPECT_EQ(Pixels(*img), edge);

    // Centre 10 (divisor 2), centre 4 and one corner 5: s = 40 - 5 = 35 -> 17.
    Rows a = Uniform(3, 3, Grey(0));
    a[1][1] = Grey(4);
    a[0][0] = Grey(5);
    auto i2 = MakeImage(a);
    // The divisor follows the centre weight minus 8, as the cases show: 9 gives 1, 10 gives 2, and
    // 8 gives 0, which is refused.
    ASSERT_TRUE(i2->Sharpen(10, Rectangle(), nullptr));
    // 35 / 2 = 17.5 becomes 17: the quotient is truncated, not rounded.
    EXPECT_EQ(Pixels(*i2)[1][1], Grey(17));
    EXPECT_FALSE(i2->Sharpen(8, Rectangle(), nullptr)) << "divisor 0 is refused";
}

TEST(Filter, RectangleFormsNeverTouchTheBorderWholeFormsReplaceIt)
{
    Rows in(5, std::vector<Rgb>(5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            in[y][x] = Grey(uint8_t((x * 53 + y * 97) % 256));
    // A rectangle far larger than the image must still leave the outermost ring alone.
    const Rectangle all(-10, -10, 10, 10);
    const std::vector<std::pair<const char*, std::function<bool(QkImage&, const Rectangle&)>>> ops =
        {
            {"smooth", [](QkImage& i, const Rectangle& r) { return i.Smooth(1, r, nullptr); }},
            {"sharpen", [](QkImage& i, const Rectangle& r) { return i.Sharpen(13, r, nullptr); }},
            {"median", [](QkImage& i, const Rectangle& r) { return i.RemoveNoise(r, nullptr); }},
        };
    for (const auto& [name, op] : ops) {
        // Each operation runs twice on fresh copies, once with the oversized rectangle and once
        // with the empty one.
        auto rect = MakeImage(in);
        ASSERT_TRUE(op(*rect, all)) << name;
        auto whole = MakeImage(in);
        ASSERT_TRUE(op(*whole, Rectangle())) << name;
        const Rows r = Pixels(*rect), w = Pixels(*whole);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(r[0][i], in[0][i]) << name;
            EXPECT_EQ(r[4][i], in[4][i]) << name;
            EXPECT_EQ(r[i][0], in[i][0]) << name;
            EXPECT_EQ(r[i][4], in[i][4]) << name;
        }
        // Interior pixels must match between the two forms, so the forms differ only at the
        // border.
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 4; ++x)
                EXPECT_EQ(r[y][x], w[y][x]) << name << ": same interior";
        // Whole form: border copied from the nearest interior pixel.
        EXPECT_EQ(w[0][0], w[1][1]) << name;
        EXPECT_EQ(w[4][4], w[3][3]) << name;
        EXPECT_EQ(w[0][2], w[1][2]) << name;
        EXPECT_EQ(w[2][4], w[2][3]) << name;
    }
}

TEST(Filter, MedianPerChannel)
{
    Rows in = Uniform(3, 3, {10, 20, 30});
    in[1][1] = {255, 0, 255}; // a lone outlier disappears
    in[0][0] = {200, 200, 200};
    in[0][1] = {200, 200, 200};
    in[0][2] = {200, 0, 0};
    auto img = MakeImage(in);
    ASSERT_TRUE(img->RemoveNoise(Rectangle(), nullptr));
    // red: 10 x5, 200 x3, 255 -> 10; green: 20 x5, 0 x2, 200 x2 -> 20; blue: 30 x5 ... -> 30
    EXPECT_EQ(Pixels(*img), Uniform(3, 3, {10, 20, 30}));
}

TEST(Filter, TooSmallImagesAreRefused)
{
    // A side of 2, in either direction, is refused by every neighbourhood operation.
    for (auto [w, h] : {std::pair{2, 5}, std::pair{5, 2}}) {
        auto img = MakeImage(Uniform(w, h, Grey(1)));
        EXPECT_FALSE(img->Smooth(1, Rectangle(), nullptr));
        // The region form is refused as well; a small region inside the image does not make up for
        // the image's size.
        EXPECT_FALSE(img->Sharpen(9, Rectangle(0, 0, 1, 1), nullptr));
        EXPECT_FALSE(img->RemoveNoise(Rectangle(), nullptr));
        EXPECT_FALSE(img->Emboss(1, 1, 1, Rectangle(), NO_LINK, nullptr));
        EXPECT_FALSE(img->Mosaic({1, 1}, Rectangle(), nullptr));
        EXPECT_FALSE(img->Charcoal(Rectangle(), nullptr));
    }
}

TEST(Filter, ReliefOfAStepLitFromTheLeft)
{
    // Left half 0, right half 255; light from azimuth 0 (Lx = 180 for
    // elevation 45), depth 1530 (Nz = 1).
    Rows in = Uniform(4, 3, Grey(0));
    for (auto& row : in)
        row[2] = row[3] = Grey(255);
    auto img = MakeImage(in);
    ASSERT_TRUE(img->Emboss(0, 45, 1530, Rectangle(), NO_LINK, nullptr));
    // Column 1: Nx = 0 - 765 < 0 so d < 0: shade 0. Column 2: Nx = 0 - 765 as
    // well (left 0, right 255). Both interior columns face away from the light.
    const Rows out = Pixels(*img);
    EXPECT_EQ(out[1][1], Grey(0));
    EXPECT_EQ(out[1][2], Grey(0));
    auto lit = MakeImage(in);
    // Lit from azimuth 180, the same step faces the light instead, so the interior shade is no
    // longer 0.
    ASSERT_TRUE(lit->Emboss(180, 45, 1530, Rectangle(), NO_LINK, nullptr));
    // From the right: d = 765 x 180 + 180, |N| = sqrt(765^2 + 1): shade 180.
    EXPECT_EQ(Pixels(*lit)[1][1], Grey(180));
}
