// Our operations beside ImageMagick's on a photo-sized picture that
// ImageMagick itself renders (a plasma fractal, odd sides so that rows are
// padded): geometry must agree exactly, tone within rounding.
#include "imageedit/engine/tests/ZimTestSupport.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using namespace zim;
using namespace zimtest;

namespace {

const char* CONVERT = "/usr/bin/convert";

// Reads a binary 8-bit PPM (P6).
bool ReadPpm(const std::string& path, Rows& rows)
{
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    f >> magic >> w >> h >> max;
    f.get();
    if (!f || magic != "P6" || max != 255 || w <= 0 || h <= 0)
        return false;
    rows.assign(h, std::vector<Rgb>(w));
    for (auto& row : rows)
        for (Rgb& p : row) {
            char c[3];
            if (!f.read(c, 3))
                return false;
            p = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])};
        }
    return true;
}

class ImageMagick : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(CONVERT))
            return;
        tmp = std::make_unique<qk::test::TempDir>("zimmagick");
        dir = tmp->Path();
        Run("-seed 7 -size 641x479 plasma:fractal -depth 8", Src());
        Run("-seed 7 -size 641x479 plasma:fractal -colorspace gray -depth 8", GreySrc());
    }
    static void TearDownTestSuite() { tmp.reset(); }
    void SetUp() override
    {
        if (!std::filesystem::exists(CONVERT))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    static std::string Src() { return (dir / "src.ppm").string(); }
    static std::string GreySrc() { return (dir / "grey.ppm").string(); }
    // convert [input] args ppm:out; paths are ours, nothing comes from outside.
    static bool Run(const std::string& args, const std::string& out, const std::string& in = "")
    {
        const std::string cmd = std::string(CONVERT) + " " + (in.empty() ? "" : in + " ") + args +
                                " -depth 8 ppm:" + out + " 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }
    static inline std::unique_ptr<qk::test::TempDir> tmp;
    static inline std::filesystem::path dir;
};

} // namespace

TEST_F(ImageMagick, GeometryAndTonesAgree)
{
    struct Case {
        const char* name;
        bool grey; // start from the grey picture
        std::function<bool(QkImage&)> ours;
        const char* theirs;
        int tolerance; // per channel
    };
    const std::vector<Case> cases = {
        {"negate", false, [](QkImage& i) { return i.Invert(nullptr); }, "-negate", 0},
        {"flop", false, [](QkImage& i) { return i.Mirror(1, nullptr); }, "-flop", 0},
        {"flip", false, [](QkImage& i) { return i.Mirror(0, nullptr); }, "-flip", 0},
        {"rotate left", false, [](QkImage& i) { return i.Rotate(90, Color(), nullptr); },
         "-rotate -90", 0},
        {"rotate right", false, [](QkImage& i) { return i.Rotate(270, Color(), nullptr); },
         "-rotate 90", 0},
        {"rotate half", false, [](QkImage& i) { return i.Rotate(180, Color(), nullptr); },
         "-rotate 180", 0},
        {"crop", false,
         [](QkImage& i) {
             return i.Crop({10, 20}, {101, 53}, nullptr);
         },
         "-crop 101x53+10+20 +repage", 0},
        {"crop at the edge", false,
         [](QkImage& i) {
             return i.Crop({600, 450}, {100, 100}, nullptr);
         },
         "-crop 100x100+600+450 +repage", 0},
        {"grey by our weights", false, [](QkImage& i) { return i.Grayscale(256, nullptr); },
         "-fx '(28*b+151*g+77*r)/256'", 1},
        {"solarize", true, [](QkImage& i) { return i.Solarize(50, 1, nullptr); }, "-solarize 49.8%",
         0},
    };
    for (const Case& c : cases) {
        Rows in;
        ASSERT_TRUE(ReadPpm(c.grey ? GreySrc() : Src(), in)) << c.name;
        auto img = MakeImage(in);
        ASSERT_TRUE(c.ours(*img)) << c.name;
        const Rows ours = Pixels(*img);
        const std::string out = (dir / "out.ppm").string();
        ASSERT_TRUE(Run(c.theirs, out, c.grey ? GreySrc() : Src())) << c.name;
        Rows theirs;
        ASSERT_TRUE(ReadPpm(out, theirs)) << c.name;
        ASSERT_EQ(ours.size(), theirs.size()) << c.name;
        ASSERT_EQ(ours[0].size(), theirs[0].size()) << c.name;
        int worst = 0;
        for (size_t y = 0; y < ours.size(); ++y)
            for (size_t x = 0; x < ours[y].size(); ++x) {
                const Rgb a = ours[y][x], b = theirs[y][x];
                worst = std::max(
                    {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            }
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}
