// Megapixels per second of the engine's operations on a 24 MP photograph,
// one thread, beside ImageMagick doing the nearest operation on the same
// picture in the same run, and beside memcpy of the picture's buffer.
//
// The picture is a real photograph shipped by Debian (the forest "Path" of
// plasma-workspace-wallpapers, 2560 x 1600; another may be named on the
// command line), mirrored out to 6001 x 4000: every 3 x 3 neighbourhood is
// the photograph's, and the odd width gives the rows padding.
//
// Times are processor time (user and system, page faults included), not
// wall-clock time: on a machine shared with other work a process waits for
// a processor for as long again as it runs, and the waits would swamp the
// difference that measures ImageMagick. Every figure is the best of several
// runs, the one least disturbed (the load average is printed beside the
// table).
// Ours: engine calls (frame, stages and output bitmap included) on a picture
// whose buffers have been used once, each call undone untimed before the
// next. Before each call memcpy copies the picture's buffer into a used
// buffer, and ours/memcpy is the median of the ratios of each call to the
// copy made just before it (a pair of runs meets the same load), printed
// with their middle half: how far one run could stray. memcpy's own figure
// is the best of all those copies. The point
// operations, whose goal is a share of memcpy's speed, go in rounds, each
// round every one of them in turn (on a picture of its own kept for the
// whole bench): other work on the machine that comes and goes then weighs on
// them and on memcpy alike, where runs made one operation after another
// would hand one a busy second and the next a quiet one. The other
// operations run one after another, OTHER_RUNS calls each.
// ImageMagick: the operation in memory, as the difference between a process
// that runs it N times and one that runs it once, both reading the picture
// from ImageMagick's own cache file (no decoding), with memory limits that
// keep every picture in memory. N is chosen from a first estimate so that
// the N - 1 extra operations take about a second. An
// operation that ImageMagick does in place repeats on the image; the others
// run on a fresh reference to the loaded picture each time, so the input
// never changes and nothing is copied.
#include "imageedit/engine/QkImage.h"
#include "imageedit/engine/ZimCpu.h"
#include "platform/tools/testing/RunProgram.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib> // setenv, getloadavg
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace zim;

namespace {

constexpr uint32_t W = 6001, H = 4000;
constexpr double MP = double(W) * H / 1e6;
constexpr int POINT_ROUNDS = 9;
constexpr int POINT_RUNS_PER_ROUND = 2;
constexpr int OTHER_RUNS = 7;
constexpr int MAGICK_RUNS = 2;
constexpr int PROBE_REPEAT = 5;
constexpr int MAX_REPEAT = 64;
constexpr double MAGICK_SIGNAL = 1.0; // seconds the N - 1 extra operations aim at
const char* CONVERT = "/usr/bin/convert";
const char* PHOTO = "/usr/share/wallpapers/Path/contents/images/2560x1600.jpg";

double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Processor seconds of the child processes reaped so far.
double ChildSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// Processor seconds this process spends in fn.
template <class Fn> double Seconds(Fn&& fn)
{
    const double t0 = ProcessorSeconds();
    fn();
    return ProcessorSeconds() - t0;
}

// The words of a text split at blanks (the operations' options hold no
// quoted words), appended to args.
void AppendWords(std::vector<std::string>& args, std::string_view text)
{
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at)
            args.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
}

// Runs a program by argument vector (no shell) with its output and error
// captured and dropped; true when it exits with 0.
bool Succeeds(const std::vector<std::string>& args)
{
    return qk::test::RunProgram(args).exitCode == 0;
}

double Best(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// The values at the first quarter, the middle and the third quarter of v
// (not empty).
struct Quartiles {
    double low, median, high;
};
Quartiles QuartilesOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    auto at = [&](size_t quarters) { return v[(quarters * (v.size() - 1) + 2) / 4]; };
    return {at(1), at(2), at(3)};
}

struct Ppm {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top first, red, green, blue
};

bool ReadPpm(const std::filesystem::path& path, Ppm& ppm)
{
    std::ifstream f(path, std::ios::binary);
    std::string magic;
    int max = 0;
    f >> magic >> ppm.width >> ppm.height >> max;
    f.get();
    if (!f || magic != "P6" || max != 255 || ppm.width == 0 || ppm.height == 0)
        return false;
    ppm.rgb.resize(size_t(ppm.width) * ppm.height * 3);
    return bool(f.read(reinterpret_cast<char*>(ppm.rgb.data()), std::streamsize(ppm.rgb.size())));
}

bool WritePpm(const Bitmap& bmp, const std::filesystem::path& path)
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

// Index into a side of n pixels, the picture mirrored at both ends.
uint32_t Mirrored(uint32_t i, uint32_t n)
{
    i %= 2 * n;
    return i < n ? i : 2 * n - 1 - i;
}

Bitmap MirroredPicture(const Ppm& photo)
{
    Bitmap bmp = Bitmap::CreateTrueColor(W, H);
    for (uint32_t y = 0; y < H; ++y) {
        const uint8_t* src = &photo.rgb[size_t(Mirrored(y, photo.height)) * photo.width * 3];
        uint8_t* d = bmp.GetScanline(y);
        for (uint32_t x = 0; x < W; ++x, d += 3) {
            const uint8_t* s = src + size_t(Mirrored(x, photo.width)) * 3;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    return bmp;
}

// A paint stroke: a layer of one colour and a mask that is black on a few
// thick diagonal bands (about a sixth of the picture), white elsewhere.
void MakeStroke(Bitmap& layer, Bitmap& mask)
{
    layer = Bitmap::CreateTrueColor(W, H);
    mask = Bitmap::CreateTrueColor(W, H);
    for (uint32_t y = 0; y < H; ++y) {
        uint8_t* l = layer.GetScanline(y);
        uint8_t* m = mask.GetScanline(y);
        for (uint32_t x = 0; x < W; ++x) {
            const bool painted = (x + y) % 600 < 100;
            l[3 * x] = 40, l[3 * x + 1] = 160, l[3 * x + 2] = 220;
            std::memset(m + 3 * x, painted ? 0 : 255, 3);
        }
    }
}

// How ImageMagick repeats an operation: on the image itself (it works in
// place), or on a fresh reference to the loaded picture (it makes a new
// image), or on references to picture, layer and mask.
enum class Form { CHAIN, CLONE, CLONE_THREE };

class Magick {
public:
    explicit Magick(const std::filesystem::path& dir) : m_dir(dir) {}

    // Writes the pictures in ImageMagick's cache format; false without it.
    bool Load(const Bitmap& pic, const Bitmap& layer, const Bitmap& mask)
    {
        if (!std::filesystem::exists(CONVERT))
            return false;
        // Debian's policy caps ImageMagick's memory at 256 MiB, less than two
        // 24 MP pictures at 16 bits a channel: past it the pixels go to disk.
        // A policy file of our own, found first, lifts the caps for this run.
        std::ofstream(m_dir / "policy.xml")
            << "<policymap>\n"
               "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
               "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
               "  <policy domain=\"resource\" name=\"area\" value=\"4GP\"/>\n"
               "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
               "</policymap>\n";
        setenv("MAGICK_CONFIGURE_PATH", m_dir.c_str(), 1);
        const std::pair<const Bitmap*, const char*> files[] = {
            {&pic, "pic"}, {&layer, "layer"}, {&mask, "mask"}};
        for (const auto& [bmp, name] : files) {
            const std::filesystem::path ppm = Path(name, ".ppm");
            if (!WritePpm(*bmp, ppm) || !Succeeds({CONVERT, ppm.string(), Path(name, ".mpc")}))
                return false;
            std::filesystem::remove(ppm);
        }
        return true;
    }

    // Processor seconds of one operation in memory; negative when it failed
    // or could not be told from the noise.
    double PerOperation(const std::string& op, Form form) const
    {
        // A first estimate from a few repetitions sizes N; loading the
        // picture costs seconds, so the repetitions must stand well above
        // its noise.
        std::vector<double> t1{Run(op, form, 1)}, tn;
        const double probe = Run(op, form, PROBE_REPEAT);
        if (t1[0] < 0 || probe < 0)
            return -1;
        const double estimate = std::max((probe - t1[0]) / (PROBE_REPEAT - 1), 1e-3);
        const int n = std::clamp(int(MAGICK_SIGNAL / estimate) + 1, PROBE_REPEAT, MAX_REPEAT);
        if (n == PROBE_REPEAT)
            tn.push_back(probe);
        while (int(t1.size()) < MAGICK_RUNS)
            t1.push_back(Run(op, form, 1));
        while (int(tn.size()) < MAGICK_RUNS)
            tn.push_back(Run(op, form, n));
        // A failed run, or repetitions lost in the noise: no figure.
        if (Best(t1) < 0 || Best(tn) <= Best(t1))
            return -1;
        return (Best(tn) - Best(t1)) / (n - 1);
    }

private:
    double Run(const std::string& op, Form form, int times) const
    {
        std::vector<std::string> args = {CONVERT, "-limit", "thread", "1", Path("pic", ".mpc")};
        if (form == Form::CLONE_THREE) {
            args.push_back(Path("layer", ".mpc"));
            args.push_back(Path("mask", ".mpc"));
        }
        for (int i = 0; i < times && !op.empty(); ++i) {
            if (form != Form::CHAIN)
                AppendWords(args, form == Form::CLONE ? "( -clone 0" : "( -clone 0-2");
            AppendWords(args, op);
            if (form != Form::CHAIN)
                AppendWords(args, ") +delete");
        }
        args.emplace_back("null:");
        const double t0 = ChildSeconds();
        return Succeeds(args) ? ChildSeconds() - t0 : -1;
    }
    std::string Path(std::string_view name, std::string_view suffix) const
    {
        std::string file(name);
        file += suffix;
        return (m_dir / file).string();
    }

    std::filesystem::path m_dir;
};

struct Op {
    const char* name;
    std::function<bool(QkImage&)> ours;
    const char* magick;
    Form form;
    bool point = false; // a point operation, whose goal is set against memcpy
};

// The machine's one-minute load average, for the reader of the table.
void PrintLoad(const char* when)
{
    double load[1] = {};
    if (getloadavg(load, 1) == 1)
        std::printf("load average %s: %.1f on %ld processors\n", when, load[0],
                    sysconf(_SC_NPROCESSORS_ONLN));
}

} // namespace

int main(int argc, char** argv)
{
    // zimengine_bench [--ours-only] [--only TEXT] [--points] [--vector-level avx2|baseline]
    //                 [photograph]
    // (--points: the point operations alone)
    // (--vector-level: the row kernels limited as on processors without
    // AVX-512 VBMI, or without AVX2)
    std::string photoPath = PHOTO;
    std::string_view only; // run only the operations whose name holds it
    bool oursOnly = false, pointsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--ours-only")
            oursOnly = true;
        else if (arg == "--points")
            pointsOnly = true;
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (arg == "--vector-level" && i + 1 < argc) {
            const std::string_view level = argv[++i];
            if (level == "avx2")
                ZimLimitVectorLevel(ZimVectorLevel::AVX2);
            else if (level == "baseline")
                ZimLimitVectorLevel(ZimVectorLevel::BASELINE);
            else {
                std::fprintf(stderr, "zimengine_bench: no vector level %s\n", argv[i]);
                return 2;
            }
        } else
            photoPath = argv[i];
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("zimbench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path photoPpm = dir / "photo.ppm";
    Ppm photo;
    if (!Succeeds({CONVERT, photoPath, "-strip", "-depth", "8", "ppm:" + photoPpm.string()}) ||
        !ReadPpm(photoPpm, photo)) {
        std::fprintf(stderr,
                     "zimengine_bench: cannot read the photograph %s (scripts/setup installs "
                     "it and ImageMagick)\n",
                     photoPath.c_str());
        std::filesystem::remove_all(dir);
        return 1;
    }
    const Bitmap pic = MirroredPicture(photo);
    Bitmap layer, mask;
    MakeStroke(layer, mask);
    Bitmap magickMask = Bitmap::CreateTrueColor(W, H); // ImageMagick composites where white
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t b = 0; b < 3 * W; ++b)
            magickMask.GetScanline(y)[b] = uint8_t(255 - mask.GetScanline(y)[b]);

    const Link none;
    const std::vector<Op> ops = {
        {"Invert", [](QkImage& i) { return i.Invert(nullptr); }, "-negate", Form::CHAIN, true},
        // The exact test gives ImageMagick our weights through -color-matrix,
        // a general matrix that runs near 8 MP/s; its own grey of the same
        // recipe (weights 0.299, 0.587, 0.114) is the fair peer for speed. It
        // works in place, so it repeats on the image: on a clone each
        // repetition would first copy the whole pixel cache.
        {"Grayscale 256", [](QkImage& i) { return i.Grayscale(256, nullptr); },
         "-grayscale Rec601Luma", Form::CHAIN, true},
        {"GammaCorrection 2.2",
         [](QkImage& i) { return i.GammaCorrection(2.2f, Rectangle(), nullptr); }, "-gamma 2.2",
         Form::CHAIN, true},
        {"EnhanceContrast 40",
         [](QkImage& i) { return i.EnhanceContrast(40, Rectangle(), nullptr); },
         "-brightness-contrast 0x20", Form::CHAIN, true},
        {"Mirror left-right", [](QkImage& i) { return i.Mirror(1, nullptr); }, "-flop", Form::CLONE,
         true},
        {"Mirror top-bottom", [](QkImage& i) { return i.Mirror(0, nullptr); }, "-flip", Form::CLONE,
         true},
        {"DitherRGBTo256", [](QkImage& i) { return i.DitherRGBTo256(nullptr); },
         "-ordered-dither o8x8,6", Form::CHAIN},
        {"Poster 16", [&](QkImage& i) { return i.Poster(16, Rectangle(), none, nullptr); },
         "+dither -colors 16", Form::CLONE},
        {"Smooth", [](QkImage& i) { return i.Smooth(1, Rectangle(), nullptr); },
         "-define convolve:scale=! -morphology Convolve 3x3:1,2,1,2,5,2,1,2,1", Form::CLONE},
        {"Sharpen 9", [](QkImage& i) { return i.Sharpen(9, Rectangle(), nullptr); },
         "-morphology Convolve 3x3:-1,-1,-1,-1,9,-1,-1,-1,-1", Form::CLONE},
        {"Mosaic 8x8",
         [](QkImage& i) {
             return i.Mosaic({8, 8}, Rectangle(), nullptr);
         },
         "-scale 12.5% -scale 800% -define convolve:scale=! -morphology Convolve "
         "3x3:-1,-1,-1,-1,13,-1,-1,-1,-1",
         Form::CLONE},
        {"Emboss 45/45",
         [&](QkImage& i) { return i.Emboss(45, 45, 4, Rectangle(), none, nullptr); },
         "-shade 45x45", Form::CLONE},
        {"RemoveNoise", [](QkImage& i) { return i.RemoveNoise(Rectangle(), nullptr); },
         "-statistic Median 3x3", Form::CLONE},
        {"Charcoal", [](QkImage& i) { return i.Charcoal(Rectangle(), nullptr); },
         "-colorspace Gray -morphology Convolve Sobel -negate", Form::CLONE},
        {"Rotate 90", [](QkImage& i) { return i.Rotate(90, Color(), nullptr); }, "-rotate 90",
         Form::CLONE},
        {"Rotate 30", [](QkImage& i) { return i.Rotate(30, Color(), nullptr); },
         "-filter point -distort SRT 30 +repage", Form::CLONE},
        {"Scale 50% fast", [](QkImage& i) { return i.Scale(50, 50, 0, nullptr); }, "-sample 50%",
         Form::CLONE},
        {"Scale 50% smooth", [](QkImage& i) { return i.Scale(50, 50, 1, nullptr); },
         "-filter Triangle -resize 50%", Form::CLONE},
        {"Paint", [&](QkImage& i) { return i.Paint(layer, mask, nullptr); }, "-composite",
         Form::CLONE_THREE},
    };

    static const char* const LEVELS[] = {"baseline", "AVX2", "AVX-512 VBMI"};
    std::printf("row kernels: %s (processor: %s)\n", LEVELS[int(ZimGetVectorLevel())],
                LEVELS[int(ZimGetProcessorLevel())]);
    std::printf("image engine, %u x %u (%.1f MP) from the photograph %s (mirrored), one thread\n",
                W, H, MP, photoPath.c_str());
    PrintLoad("before");
    QkImage probe(pic, 256, 0, nullptr);
    const ZimBufferView buf = probe.GetCurrentBuffer();
    std::vector<uint8_t> copy(buf.Bytes(), 1);
    auto timeMemcpy = [&] {
        return Seconds([&] { std::memcpy(copy.data(), buf.data, buf.Bytes()); });
    };
    std::vector<const Op*> chosen;
    for (const Op& op : ops)
        if (std::string_view(op.name).find(only) != std::string_view::npos &&
            (op.point || !pointsOnly))
            chosen.push_back(&op);
    // Per chosen operation: the times of its calls, and of the copy before each.
    std::vector<std::vector<double>> t(chosen.size()), beside(chosen.size());
    std::vector<double> tm;
    auto timeCall = [&](size_t k, QkImage& img) {
        beside[k].push_back(timeMemcpy());
        tm.push_back(beside[k].back());
        t[k].push_back(Seconds([&] { chosen[k]->ours(img); }));
        img.DoUndo(nullptr);
    };
    // A picture per operation: a first call sizes its buffers, then each
    // timed call starts again from the original through DoUndo (not timed).
    auto prepared = [&](size_t k) {
        auto img = std::make_unique<QkImage>(pic, 256, 0, nullptr);
        chosen[k]->ours(*img);
        img->DoUndo(nullptr);
        return img;
    };
    std::vector<std::unique_ptr<QkImage>> points(chosen.size());
    for (size_t k = 0; k < chosen.size(); ++k)
        if (chosen[k]->point)
            points[k] = prepared(k);
    for (int round = 0; round < POINT_ROUNDS; ++round)
        for (size_t k = 0; k < chosen.size(); ++k)
            for (int run = 0; points[k] && run < POINT_RUNS_PER_ROUND; ++run)
                timeCall(k, *points[k]);
    points.clear();
    for (size_t k = 0; k < chosen.size(); ++k) {
        if (chosen[k]->point)
            continue;
        const auto img = prepared(k);
        for (int run = 0; run < OTHER_RUNS; ++run)
            timeCall(k, *img);
    }
    if (tm.empty())
        tm.push_back(timeMemcpy());
    const double memcpyMp = MP / Best(tm);
    std::printf("memcpy of the buffer: %.0f MP/s (%.1f GB/s read + write); best of %zu runs\n",
                memcpyMp, 2.0 * double(buf.Bytes()) * memcpyMp / MP / 1e9, tm.size());
    std::printf("ours: best of %d runs (point operations: in %d rounds over all of them), of %d "
                "for the others; ours/memcpy: median of the runs' ratios to the memcpy just "
                "before them, and their middle half\n",
                POINT_ROUNDS * POINT_RUNS_PER_ROUND, POINT_ROUNDS, OTHER_RUNS);
    PrintLoad("after our runs");

    Magick magick(dir);
    const bool haveMagick = !oursOnly && magick.Load(pic, layer, magickMask);
    std::printf("%-20s %10s %12s %12s %12s %12s\n", "operation", "ours MP/s", "magick MP/s",
                "ours/magick", "ours/memcpy", "its spread");
    for (size_t k = 0; k < chosen.size(); ++k) {
        const Op& op = *chosen[k];
        std::vector<double> ratios;
        for (size_t i = 0; i < t[k].size(); ++i)
            ratios.push_back(beside[k][i] / t[k][i]);
        const double ours = MP / Best(t[k]);
        const Quartiles q = QuartilesOf(ratios);
        char spread[32];
        std::snprintf(spread, sizeof spread, "%.2f-%.2f", q.low, q.high);
        const double theirs = haveMagick ? magick.PerOperation(op.magick, op.form) : -1;
        if (theirs > 0)
            std::printf("%-20s %10.0f %12.1f %12.2f %12.2f %12s\n", op.name, ours, MP / theirs,
                        ours * theirs / MP, q.median, spread);
        else
            std::printf("%-20s %10.0f %12s %12s %12.2f %12s\n", op.name, ours, "-", "-", q.median,
                        spread);
        std::fflush(stdout);
    }
    PrintLoad("after");
    std::filesystem::remove_all(dir);
    return 0;
}
