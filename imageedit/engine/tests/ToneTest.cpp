// Colour and tone operations: exact pixels and palettes.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zim;
using namespace zimtest;

namespace {

using Op = std::function<bool(QkImage&)>;

// One table row: an operation, a single input row and the row it must become.
struct PixelCase {
    const char* name;
    Op op;
    std::vector<Rgb> in; // one row; widths 1 to 5 exercise the row padding
    std::vector<Rgb> out;
};

// MIX also feeds the RGB and luminance rows, at 1.28 units per step truncated: +10 adds 12 (30 →
// 42, 10 → 22), -20 subtracts 25.6 (200 → 174.4 → 174) and +50 adds 64 (10 → 74); Grey(244) + 12
// clamps to 255.
const Rgb MIX{30, 200, 10}; // Y = 128

} // namespace

// Each case builds a one-row image from its input, runs the operation on the whole image and
// checks both the working buffer and the output bitmap.
TEST(Tone, WholeImagePixelTable)
{
    // Solarize 50 splits between 126 and 127: flag 1 inverts at or above it (127 → 128), flag 0
    // below it (126 → 129); at 120 only 255 is kept, and at -5 flag 0 keeps everything while flag
    // 1 inverts everything. Grayscale 2 sends 100 and 127 to 64 and 128 and 200 to 192; grayscale
    // 1 sends every input to 128; grayscale 256 gives pure green 150. Monochrome 0 turns 1 white,
    // 50 splits at 127/128, -5 splits at 244/245, and 100 turns even 255 black.
    const std::vector<PixelCase> cases = {
        {"invert",
         [](QkImage& i) { return i.Invert(nullptr); },
         {{10, 20, 30}, {0, 255, 128}},
         {{245, 235, 225}, {255, 0, 127}}},
        {"solarize 50 flag 1",
         [](QkImage& i) { return i.Solarize(50, 1, nullptr); },
         {Grey(126), Grey(127)},
         {Grey(126), Grey(128)}},
        {"solarize 50 flag 0",
         [](QkImage& i) { return i.Solarize(50, 0, nullptr); },
         {Grey(126), Grey(127)},
         {Grey(129), Grey(127)}},
        {"solarize 120 gives T 255",
         [](QkImage& i) { return i.Solarize(120, 0, nullptr); },
         {Grey(254), Grey(255)},
         {Grey(1), Grey(255)}},
        {"solarize -5 flag 0 keeps",
         [](QkImage& i) { return i.Solarize(-5, 0, nullptr); },
         {Grey(0), Grey(9)},
         {Grey(0), Grey(9)}},
        {"solarize -5 flag 1 inverts all",
         [](QkImage& i) { return i.Solarize(-5, 1, nullptr); },
         {Grey(0), Grey(9)},
         {Grey(255), Grey(246)}},
        {"grayscale 256",
         [](QkImage& i) { return i.Grayscale(256, nullptr); },
         {{0, 255, 0}, MIX},
         {Grey(150), Grey(128)}},
        {"grayscale 2",
         [](QkImage& i) { return i.Grayscale(2, nullptr); },
         {Grey(100), Grey(200), Grey(127), Grey(128)},
         {Grey(64), Grey(192), Grey(64), Grey(192)}},
        {"grayscale 1",
         [](QkImage& i) { return i.Grayscale(1, nullptr); },
         {Grey(0), Grey(255), MIX},
         {Grey(128), Grey(128), Grey(128)}},
        {"monochrome 0",
         [](QkImage& i) { return i.Monochrome(0, 0, nullptr); },
         {Grey(0), Grey(1)},
         {Grey(0), Grey(255)}},
        {"monochrome 0 flag 1",
         [](QkImage& i) { return i.Monochrome(0, 1, nullptr); },
         {Grey(0), Grey(1)},
         {Grey(255), Grey(0)}},
        {"monochrome 50",
         [](QkImage& i) { return i.Monochrome(50, 0, nullptr); },
         {Grey(127), Grey(128)},
         {Grey(0), Grey(255)}},
        {"monochrome -5 wraps to 244",
         [](QkImage& i) { return i.Monochrome(-5, 0, nullptr); },
         {Grey(244), Grey(245)},
         {Grey(0), Grey(255)}},
        {"monochrome 100",
         [](QkImage& i) { return i.Monochrome(100, 0, nullptr); },
         {Grey(255)},
         {Grey(0)}},
        {"rgb 10 -20 50",
         [](QkImage& i) { return i.AdjustRGB(10, -20, 50, nullptr); },
         {MIX, Grey(250), Grey(0)},
         {{42, 174, 74}, {255, 224, 255}, {12, 0, 64}}},
        {"luminance 0",
         [](QkImage& i) { return i.AdjustLuminance(0, nullptr); },
         {MIX, {1, 2, 3}},
         {MIX, {1, 2, 3}}},
        {"luminance 10",
         [](QkImage& i) { return i.AdjustLuminance(10, nullptr); },
         {MIX, Grey(250), Grey(244)},
         {{42, 212, 22}, Grey(255), Grey(255)}},
        {"sepia 250 flag 1",
         [](QkImage& i) { return i.Sepia(250, 1, nullptr); },
         {MIX},
         {{128, 0, 0}}},
        {"sepia 50 flag 1",
         [](QkImage& i) { return i.Sepia(50, 1, nullptr); },
         {MIX},
         {{128, 64, 64}}},
        {"sepia -50 flag 0",
         [](QkImage& i) { return i.Sepia(-50, 0, nullptr); },
         {MIX},
         {{30, 100, 5}}},
        {"contrast -200",
         [](QkImage& i) { return i.EnhanceContrast(-200, Rectangle(), nullptr); },
         {Grey(0), Grey(255), MIX},
         {Grey(127), Grey(127), Grey(127)}},
        {"contrast 100",
         [](QkImage& i) { return i.EnhanceContrast(100, Rectangle(), nullptr); },
         {{100, 200, 10}},
         {{86, 236, 0}}},
        {"gamma 1",
         [](QkImage& i) { return i.GammaCorrection(1, Rectangle(), nullptr); },
         {MIX, {1, 2, 3}, Grey(255)},
         {MIX, {1, 2, 3}, Grey(255)}},
        {"gamma 2",
         [](QkImage& i) { return i.GammaCorrection(2, Rectangle(), nullptr); },
         {Grey(64), Grey(0)},
         {Grey(128), Grey(0)}},
        {"lu_co 0 0",
         [](QkImage& i) { return i.AdjustLu_Co(0, 0, Rectangle(), nullptr); },
         {MIX, {1, 2, 3}},
         {MIX, {1, 2, 3}}},
        {"lu_co 100 10",
         [](QkImage& i) { return i.AdjustLu_Co(100, 10, Rectangle(), nullptr); },
         {{100, 200, 10}},
         {{98, 248, 12}}},
    };
    // Contrast c scales about 127.5 by k = 1 + c × 0.005: at -200 k is 0 and every value becomes
    // 127; at 100 k is 1.5, so 100 → 86, 200 → 236 and 10 → 0; lu_co 100 10 then adds 12.8, giving
    // 98, 248 and 12; gamma 2 takes 64 to 255 × √(64/255) + 0.5, floored to 128.
    for (const PixelCase& c : cases) {
        auto img = MakeImage({c.in});
        ASSERT_TRUE(c.op(*img)) << c.name;
        EXPECT_EQ(Pixels(*img), Rows{c.out}) << c.name;
        EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), Rows{c.out}) << c.name;
    }
}

TEST(Tone, GrayscaleRefusesLevelCountsThatDivideByZero)
{
    auto img = MakeImage({{MIX}});
    EXPECT_FALSE(img->Grayscale(0, nullptr));
    // A level count of 0 or 257 is refused, for the whole image and for a rectangle alike, and the
    // pixel is left as it was.
    EXPECT_FALSE(img->Grayscale(257, Rectangle(0, 0, 0, 0), nullptr));
    EXPECT_EQ(Pixels(*img), (Rows{{MIX}}));
}

// Grey pixels have Y = v, so an image of the 256 greys shows the table.
TEST(Tone, FloatFormulasOverAll256Inputs)
{
    Rows greys(1);
    for (int v = 0; v < 256; ++v)
        greys[0].push_back(Grey(uint8_t(v)));
    // Clamps to 0–255 and truncates, so 127.5 becomes 127 and 262.8 becomes 255.
    auto ref = [](double v) { return v <= 0 ? 0 : v >= 255 ? 255 : int(v); };
    auto gammaRef = [&](float gamma, int v) {
        // Storing each step in a volatile float rounds every intermediate to float, so the
        // reference rounds where a single-precision calculation does.
        volatile float e = 1.0f / gamma;
        volatile float x = float(double(v) / 255.0);
        // Adding 0.5 and flooring rounds half up, e.g. 127.75 + 0.5 → 128.
        return ref(float(std::floor(std::pow(double(x), double(e)) * 255.0 + 0.5)));
    };
    struct Case {
        const char* name;
        Op op;
        std::function<int(int)> expect;
    };
    const std::vector<Case> cases = {
        {"gamma 2.2", [](QkImage& i) { return i.GammaCorrection(2.2f, Rectangle(), nullptr); },
         [&](int v) { return gammaRef(2.2f, v); }},
        {"gamma 0 counts as 0.01",
         [](QkImage& i) { return i.GammaCorrection(0, Rectangle(), nullptr); },
         [&](int v) { return gammaRef(0.01f, v); }},
        {"contrast 37", [](QkImage& i) { return i.EnhanceContrast(37, Rectangle(), nullptr); },
         [&](int v) {
             // The contrast reference: k = 1 + 37 × 0.005 = 1.185 and offset 127.5 - 1.185 ×
             // 127.5, each step rounded to float in this order.
             volatile float k = 37.0f * 0.005f;
             k = k + 1.0f;
             volatile float kk = k * 127.5f;
             volatile float o = 127.5f - kk;
             volatile float p = k * float(v);
             return ref(p + o);
         }},
        {"lu_co -30 -7", [](QkImage& i) { return i.AdjustLu_Co(-30, -7, Rectangle(), nullptr); },
         [&](int v) {
             volatile float k = -30.0f * 0.005f;
             k = k + 1.0f;
             // The same k, here 1 - 30 × 0.005 = 0.85, with the offset written as (1 - k) × 127.5
             // = 19.125.
             volatile float o = (1.0f - k) * 127.5f;
             volatile float p = k * float(v);
             const int c = ref(p + o);
             // -7 × 1.28 = -8.96 is added to the contrast result and truncated: 100 → 0.85 × 100 +
             // 19.125 = 104.125 → 104, then 95.04 → 95.
             volatile float add = -7.0f * 1.28f;
             const int b = ref(float(c) + add);
             // c + (b - c) equals b, so the expected value is the brightened contrast value, which
             // ref has already clamped.
             return std::clamp(c + (b - c), 0, 255);
         }},
        {"rgb 3.3", [](QkImage& i) { return i.AdjustRGB(3.3f, 3.3f, 3.3f, nullptr); },
         [&](int v) {
             // 3.3 × 1.28 ≈ 4.224 is added and truncated: 0 → 4, 251 → 255.
             volatile float add = 3.3f * 1.28f;
             return ref(float(v) + add);
         }},
    };
    for (const Case& c : cases) {
        auto img = MakeImage(greys);
        ASSERT_TRUE(c.op(*img)) << c.name;
        const Rows out = Pixels(*img);
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(out[0][v], Grey(uint8_t(c.expect(v)))) << c.name << " at " << v;
    }
}

// Most whole-image operations rewrite the palette entries as they would pixels, e.g. invert takes
// (30, 200, 10) to (225, 55, 245), stored {245, 55, 225}, and black to white; grayscale leaves no
// entries, monochrome leaves black then white, and sepia and the rectangle versions keep the
// palette.
TEST(Tone, WholeImagePathsFixThePaletteRectanglePathsDoNot)
{
    const std::vector<BitmapColor> pal = {BitmapColor(30, 200, 10), BitmapColor(0, 0, 0)};
    auto palImage = [&] {
        Bitmap bmp = Bitmap::CreatePalette(2, 2, 8, pal);
        return std::make_unique<QkImage>(bmp, 256, 0, nullptr);
    };
    struct Case {
        const char* name;
        Op op;
        std::vector<ZimPaletteEntry> expect; // blue, green, red; empty: count 0
    };
    const std::vector<Case> cases = {
        {"invert", [](QkImage& i) { return i.Invert(nullptr); }, {{245, 55, 225}, {255, 255, 255}}},
        {"rgb",
         [](QkImage& i) { return i.AdjustRGB(10, -20, 50, nullptr); },
         {{74, 174, 42}, {64, 0, 12}}},
        {"grayscale", [](QkImage& i) { return i.Grayscale(16, nullptr); }, {}},
        {"monochrome",
         [](QkImage& i) { return i.Monochrome(50, 0, nullptr); },
         {{0, 0, 0}, {255, 255, 255}}},
        {"sepia keeps",
         [](QkImage& i) { return i.Sepia(50, 1, nullptr); },
         {{10, 200, 30}, {0, 0, 0}}},
        {"luminance",
         [](QkImage& i) { return i.AdjustLuminance(10, nullptr); },
         {{22, 212, 42}, {12, 12, 12}}},
        {"solarize",
         [](QkImage& i) { return i.Solarize(50, 1, nullptr); },
         {{245, 55, 225}, {0, 0, 0}}},
        {"contrast",
         [](QkImage& i) { return i.EnhanceContrast(100, Rectangle(), nullptr); },
         {{0, 236, 0}, {0, 0, 0}}},
        {"rect invert keeps",
         [](QkImage& i) { return i.Invert(Rectangle(0, 0, 1, 1), nullptr); },
         {{10, 200, 30}, {0, 0, 0}}},
        {"rect contrast keeps",
         [](QkImage& i) { return i.EnhanceContrast(100, Rectangle(0, 0, 0, 0), nullptr); },
         {{10, 200, 30}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        auto img = palImage();
        ASSERT_TRUE(c.op(*img)) << c.name;
        const ZimPalette& p = img->GetPalette();
        ASSERT_EQ(p.count, c.expect.size()) << c.name;
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_EQ(p.entries[i], c.expect[i]) << c.name << " entry " << i;
    }
    // Inverting twice restores pixels and palette.
    auto img = palImage();
    const Rows before = Pixels(*img);
    ASSERT_TRUE(img->Invert(nullptr));
    ASSERT_TRUE(img->Invert(nullptr));
    EXPECT_EQ(Pixels(*img), before);
    EXPECT_EQ(img->GetPalette().entries[0], (ZimPaletteEntry{10, 200, 30}));
}
