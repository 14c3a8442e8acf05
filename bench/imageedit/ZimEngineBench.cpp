// Megapixels per second of the heavy engine operations on a 4000 x 3000
// picture, one thread, beside ImageMagick doing the nearest operation on the
// same picture in the same run and beside a plain memcpy of the buffer.
//
// ImageMagick reads the picture from its own cache format (MPC, no
// decoding) and writes to null:; its figure is the time of the operation
// minus the time of the same command without it. Ours is the best of three
// runs of the engine call (frame, begin/end and output bitmap included) on
// a picture whose buffers have been used once, so that first-touch page
// faults of fresh allocations are not counted.
#include "imageedit/engine/QkImage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zim;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t W = 4000, H = 3000;
constexpr double MP = double(W) * H / 1e6;
const char* CONVERT = "/usr/bin/convert";

double Seconds(const std::function<void()>& fn, int runs = 3)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        fn();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

Bitmap MakePicture()
{
    Bitmap bmp = Bitmap::CreateTrueColor(W, H);
    for (uint32_t y = 0; y < H; ++y) {
        uint8_t* p = bmp.GetScanline(y);
        for (uint32_t x = 0; x < W; ++x, p += 3) {
            p[0] = uint8_t((x * 7 + y * 3) ^ (x >> 3));
            p[1] = uint8_t((x + 2 * y) / 13);
            p[2] = uint8_t((x * y) >> 9);
        }
    }
    return bmp;
}

bool WritePpm(const Bitmap& bmp, const std::string& path)
{
    std::ofstream f(path, std::ios::binary);
    f << "P6\n" << bmp.GetWidth() << " " << bmp.GetHeight() << "\n255\n";
    std::vector<char> row(size_t(bmp.GetWidth()) * 3);
    for (uint32_t y = 0; y < bmp.GetHeight(); ++y) {
        const uint8_t* s = bmp.GetScanline(y);
        for (uint32_t x = 0; x < bmp.GetWidth(); ++x) {
            row[3 * x] = char(s[3 * x + 2]);
            row[3 * x + 1] = char(s[3 * x + 1]);
            row[3 * x + 2] = char(s[3 * x]);
        }
        f.write(row.data(), std::streamsize(row.size()));
    }
    return bool(f);
}

double RunConvert(const std::string& mpc, const std::string& op)
{
    const std::string cmd =
        std::string(CONVERT) + " -limit thread 1 " + mpc + " " + op + " null: 2>/dev/null";
    double t = 1e30;
    for (int i = 0; i < 2; ++i) {
        const auto t0 = Clock::now();
        if (std::system(cmd.c_str()) != 0)
            return -1;
        t = std::min(t, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return t;
}

struct Op {
    const char* name;
    std::function<bool(QkImage&)> ours;
    const char* magick; // nullptr: no counterpart
};

} // namespace

int main()
{
    const Bitmap pic = MakePicture();
    const Link none;
    const std::vector<Op> ops = {
        {"Invert", [](QkImage& i) { return i.Invert(nullptr); }, "-negate"},
        {"Grayscale 256", [](QkImage& i) { return i.Grayscale(256, nullptr); }, "-colorspace Gray"},
        {"GammaCorrection 2.2",
         [](QkImage& i) { return i.GammaCorrection(2.2f, Rectangle(), nullptr); }, "-gamma 2.2"},
        {"DitherRGBTo256", [](QkImage& i) { return i.DitherRGBTo256(nullptr); },
         "-ordered-dither o8x8,6"},
        {"Poster 16", [&](QkImage& i) { return i.Poster(16, Rectangle(), none, nullptr); },
         "+dither -colors 16"},
        {"Smooth", [](QkImage& i) { return i.Smooth(1, Rectangle(), nullptr); },
         "-morphology Convolve 3x3:1,2,1,2,5,2,1,2,1"},
        {"Emboss 45/45",
         [&](QkImage& i) { return i.Emboss(45, 45, 4, Rectangle(), none, nullptr); },
         "-shade 45x45"},
        {"RemoveNoise", [](QkImage& i) { return i.RemoveNoise(Rectangle(), nullptr); },
         "-statistic Median 3x3"},
        {"Charcoal", [](QkImage& i) { return i.Charcoal(Rectangle(), nullptr); }, "-charcoal 1"},
        {"Mirror", [](QkImage& i) { return i.Mirror(1, nullptr); }, "-flop"},
        {"Rotate 90", [](QkImage& i) { return i.Rotate(90, Color(), nullptr); }, "-rotate 90"},
        {"Rotate 30", [](QkImage& i) { return i.Rotate(30, Color(), nullptr); }, "-rotate 30"},
        {"Scale 50% fast", [](QkImage& i) { return i.Scale(50, 50, 0, nullptr); }, "-sample 50%"},
        {"Scale 50% smooth", [](QkImage& i) { return i.Scale(50, 50, 1, nullptr); },
         "-filter Triangle -resize 50%"},
    };

    std::printf("image engine, %u x %u (%.0f MP), one thread\n", W, H, MP);
    QkImage probe(pic, 256, 0, nullptr);
    const ZimBufferView buf = probe.GetCurrentBuffer();
    std::vector<uint8_t> copy(buf.Bytes());
    const double tm = Seconds([&] { std::memcpy(copy.data(), buf.data, buf.Bytes()); }, 5);
    std::printf("%-22s %10.1f MP/s  (%.2f GB/s read+write)\n", "memcpy of the buffer", MP / tm,
                2.0 * double(buf.Bytes()) / tm / 1e9);

    std::string mpc;
    double base = -1;
    const auto dir =
        std::filesystem::temp_directory_path() / ("zimbench." + std::to_string(getpid()));
    if (std::filesystem::exists(CONVERT)) {
        std::filesystem::create_directories(dir);
        const std::string ppm = (dir / "pic.ppm").string();
        mpc = (dir / "pic.mpc").string();
        const std::string cmd = std::string(CONVERT) + " " + ppm + " " + mpc + " 2>/dev/null";
        if (WritePpm(pic, ppm) && std::system(cmd.c_str()) == 0)
            base = RunConvert(mpc, "");
    }
    std::printf("%-22s %12s %14s %8s\n", "operation", "ours MP/s", "magick MP/s", "ratio");
    for (const Op& op : ops) {
        // One picture per operation: a first run sizes its buffers, then each
        // timed run starts again from the original through DoUndo (not timed).
        QkImage img(pic, 256, 0, nullptr);
        op.ours(img);
        img.DoUndo(nullptr);
        double t = 1e30;
        for (int run = 0; run < 3; ++run) {
            const auto t0 = Clock::now();
            op.ours(img);
            t = std::min(t, std::chrono::duration<double>(Clock::now() - t0).count());
            img.DoUndo(nullptr);
        }
        double theirs = -1;
        if (base > 0 && op.magick) {
            const double full = RunConvert(mpc, op.magick);
            if (full > 0)
                theirs = std::max(full - base, 1e-9);
        }
        if (theirs > 0)
            std::printf("%-22s %12.1f %14.1f %8.2f\n", op.name, MP / t, MP / theirs, theirs / t);
        else
            std::printf("%-22s %12.1f %14s %8s\n", op.name, MP / t, "-", "-");
    }
    if (!dir.empty())
        std::filesystem::remove_all(dir);
    return 0;
}
