// Our operations beside ImageMagick's, exactly, on two pictures with odd
// sides (so that rows are padded): a plasma fractal ImageMagick renders, and
// a part of a real photograph (Debian's plasma-workspace-wallpapers; scripts/
// setup installs it) when it is there.
//
// Where the definitions agree the results must be equal: ImageMagick (16 bits
// a channel) rounds a computed value to 16 bits and writes 8 bits by dropping
// the fraction of value / 257, which gives the whole part of our integer
// quotients. So our grey equals -color-matrix with our weights / 256, our
// smoothing and sharpening equal its convolution with the kernel divided by
// its sum, and our median equals its 3 x 3 median; on the picture's inside
// only, since the borders are defined differently.
#include "imageedit/engine/tests/ZimTestSupport.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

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

const char* PHOTO = "/usr/share/wallpapers/Path/contents/images/2560x1600.jpg";

// Arguments of convert, one word each.
using Args = std::vector<std::string>;

// A source picture: its file and the file of its grey version.
struct Picture {
    std::string name, colour, grey;
};

class ImageMagick : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(CONVERT))
            return;
        tmp = std::make_unique<qk::test::TempDir>("zimmagick");
        dir = tmp->Path();
        auto add = [](const std::string& name, const Args& make, const std::string& in) {
            const Picture p{name, File(name + ".ppm"), File(name + "-grey.ppm")};
            Args grey = make;
            grey.insert(grey.end(), {"-colorspace", "gray"});
            if (Run(make, p.colour, in) && Run(grey, p.grey, in))
                pictures.push_back(p);
        };
        add("plasma", {"-seed", "7", "-size", "641x479", "plasma:fractal"}, "");
        if (std::filesystem::exists(PHOTO))
            add("photo", {"-crop", "641x479+1100+600", "+repage", "-strip"}, PHOTO);
    }
    static void TearDownTestSuite() { tmp.reset(); }
    void SetUp() override
    {
        if (!std::filesystem::exists(CONVERT))
            GTEST_SKIP() << "ImageMagick is not installed";
    }
    static std::string File(const std::string& name) { return (dir / name).string(); }
    // convert [input] args -depth 8 ppm:out.
    static bool Run(const Args& args, const std::string& out, const std::string& in = "")
    {
        Args argv{CONVERT};
        if (!in.empty())
            argv.push_back(in);
        argv.insert(argv.end(), args.begin(), args.end());
        argv.insert(argv.end(), {"-depth", "8", "ppm:" + out});
        return qk::test::RunProgram(argv).exitCode == 0;
    }
    static inline std::unique_ptr<qk::test::TempDir> tmp;
    static inline std::filesystem::path dir;
    static inline std::vector<Picture> pictures;
};

} // namespace

TEST_F(ImageMagick, OperationsAgreeExactly)
{
    struct Case {
        const char* name;
        bool grey; // start from the grey picture
        std::function<bool(QkImage&)> ours;
        Args theirs;
        bool insideOnly; // compare all but the outermost rows and columns
    };
    // ImageMagick's convolution with the kernel divided by the sum of its weights.
    auto convolve = [](const char* kernel) {
        return Args{"-define", "convolve:scale=!", "-morphology", "Convolve",
                    std::string("3x3:") + kernel};
    };
    const std::vector<Case> cases = {
        {"negate", false, [](QkImage& i) { return i.Invert(nullptr); }, {"-negate"}, false},
        {"flop", false, [](QkImage& i) { return i.Mirror(1, nullptr); }, {"-flop"}, false},
        {"flip", false, [](QkImage& i) { return i.Mirror(0, nullptr); }, {"-flip"}, false},
        {"rotate left",
         false,
         [](QkImage& i) { return i.Rotate(90, Color(), nullptr); },
         {"-rotate", "-90"},
         false},
        {"rotate right",
         false,
         [](QkImage& i) { return i.Rotate(270, Color(), nullptr); },
         {"-rotate", "90"},
         false},
        {"rotate half",
         false,
         [](QkImage& i) { return i.Rotate(180, Color(), nullptr); },
         {"-rotate", "180"},
         false},
        {"crop",
         false,
         [](QkImage& i) {
             return i.Crop({10, 20}, {101, 53}, nullptr);
         },
         {"-crop", "101x53+10+20", "+repage"},
         false},
        {"crop at the edge",
         false,
         [](QkImage& i) {
             return i.Crop({600, 450}, {100, 100}, nullptr);
         },
         {"-crop", "100x100+600+450", "+repage"},
         false},
        {"grey by our weights",
         false,
         [](QkImage& i) { return i.Grayscale(256, nullptr); },
         {"-color-matrix", "0.30078125 0.58984375 0.109375 0.30078125 0.58984375 0.109375 "
                           "0.30078125 0.58984375 0.109375"},
         false},
        {"solarize",
         true,
         [](QkImage& i) { return i.Solarize(50, 1, nullptr); },
         {"-solarize", "49.8%"},
         false},
        {"smooth", false, [](QkImage& i) { return i.Smooth(1, Rectangle(), nullptr); },
         convolve("1,2,1,2,5,2,1,2,1"), true},
        {"sharpen 9", false, [](QkImage& i) { return i.Sharpen(9, Rectangle(), nullptr); },
         convolve("-1,-1,-1,-1,9,-1,-1,-1,-1"), true},
        {"sharpen 13 (the mosaic's kernel)", false,
         [](QkImage& i) { return i.Sharpen(13, Rectangle(), nullptr); },
         convolve("-1,-1,-1,-1,13,-1,-1,-1,-1"), true},
        {"median",
         false,
         [](QkImage& i) { return i.RemoveNoise(Rectangle(), nullptr); },
         {"-statistic", "Median", "3x3"},
         true},
    };
    ASSERT_FALSE(pictures.empty());
    for (const Picture& pic : pictures) {
        for (const Case& c : cases) {
            const std::string what = pic.name + ": " + c.name;
            const std::string& src = c.grey ? pic.grey : pic.colour;
            Rows in;
            ASSERT_TRUE(ReadPpm(src, in)) << what;
            auto img = MakeImage(in);
            ASSERT_TRUE(c.ours(*img)) << what;
            const Rows ours = Pixels(*img);
            const std::string out = File("out.ppm");
            ASSERT_TRUE(Run(c.theirs, out, src)) << what;
            Rows theirs;
            ASSERT_TRUE(ReadPpm(out, theirs)) << what;
            ASSERT_EQ(ours.size(), theirs.size()) << what;
            ASSERT_EQ(ours[0].size(), theirs[0].size()) << what;
            const size_t edge = c.insideOnly ? 1 : 0;
            size_t differ = 0;
            for (size_t y = edge; y + edge < ours.size(); ++y)
                for (size_t x = edge; x + edge < ours[y].size(); ++x)
                    differ += ours[y][x] != theirs[y][x];
            EXPECT_EQ(differ, 0u) << what;
        }
    }
}
