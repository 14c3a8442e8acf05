// The operation frame: progress texts, ranges and states, region kinds,
// completion links and refusals.
#include "imageedit/engine/tests/ZimTestSupport.h"

#include "imageedit/engine/ZimEventQueue.h"
#include "imageedit/engine/ZimTextSource.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zim;
using namespace zimtest;

namespace {

using Op = std::function<bool(QkImage&, ZimViewFrame*)>;

// "T" and the id: the text the id source gives.
std::string IdText(uint16_t id)
{
    // Builds the same text the installed source returns, so a logged text can be compared with
    // IdText of the expected id.
    std::string text("T");
    text += std::to_string(id);
    return text;
}

class IdTexts : public ZimTextSource {
public:
    // Answers every id with IdText, so a logged text shows which id the operation asked for.
    std::string GetString(uint16_t id) const override { return IdText(id); }
};

// Installs the id text source for a test and removes it after.
class FrameTest : public ::testing::Test {
protected:
    // Each test runs with this source active. TearDown clears it so the pointer to the fixture's
    // member does not outlive the test.
    void SetUp() override { ZimTextSource::SetActive(&texts); }
    void TearDown() override { ZimTextSource::SetActive(nullptr); }
    IdTexts texts;
};

Rows Gradient(uint32_t w, uint32_t h)
{
    // For 5 x 6 no two pixels share a colour: green fixes x and red then fixes y. All values stay
    // within 0..255.
    Rows rows(h, std::vector<Rgb>(w));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            rows[y][x] = {uint8_t(x * 40 + y * 7), uint8_t(200 - x * 13), uint8_t(y * 31)};
    return rows;
}

const Rectangle NONE;                    // empty
const Rectangle OUTSIDE(50, 50, 60, 60); // wholly outside a 5 x 6 image
const Rectangle PART(3, -2, 9, 2);       // columns 3..4, rows 0..2 of a 5 x 6 image

} // namespace

TEST_F(FrameTest, ProgressTextRangeStatesAndBitmapStart)
{
    // Image 5 wide, 6 high (H = 6). PART covers rows 0..2 (h = 3, h' = 5).
    struct Case {
        const char* name;
        Op op;
        uint16_t text;
        uint32_t range;
        std::vector<uint32_t> states; // including the two of the output bitmap
    };
    const Link none;
    // Each case lists the text id, the range and every state the single indicator received. The
    // last two states come from making the output bitmap; for invert A these are 6 and 12, that is
    // H and 2H. With PART, range 9 equals h + H and range 11 equals h' + H, for the h and h' named
    // above.
    const std::vector<Case> cases = {
        {"invert A",
         [](QkImage& i, ZimViewFrame* f) { return i.Invert(f); },
         30046,
         12,
         {1, 5, 6, 12}},
        {"invert B",
         [](QkImage& i, ZimViewFrame* f) { return i.Invert(PART, f); },
         30046,
         9,
         {1, 3, 9}},
        {"luminance C",
         [](QkImage& i, ZimViewFrame* f) { return i.AdjustLuminance(5, f); },
         30051,
         12,
         {0, 4, 6, 12}},
        {"luminance D",
         [](QkImage& i, ZimViewFrame* f) { return i.AdjustLuminance(5, PART, f); },
         30051,
         11,
         {0, 5, 11}},
        {"gamma C",
         [](QkImage& i, ZimViewFrame* f) { return i.GammaCorrection(2, NONE, f); },
         30071,
         12,
         {0, 4, 6, 12}},
        {"smooth E",
         [](QkImage& i, ZimViewFrame* f) { return i.Smooth(1, NONE, f); },
         30060,
         12,
         {4, 6, 12}},
        {"sharpen D",
         [](QkImage& i, ZimViewFrame* f) { return i.Sharpen(9, PART, f); },
         30061,
         11,
         {0, 5, 11}},
        {"median F",
         [](QkImage& i, ZimViewFrame* f) { return i.RemoveNoise(NONE, f); },
         30065,
         12,
         {5, 6, 12}},
        {"median B",
         [](QkImage& i, ZimViewFrame* f) { return i.RemoveNoise(PART, f); },
         30065,
         8,
         {1, 2, 8}},
        {"dither",
         [](QkImage& i, ZimViewFrame* f) { return i.DitherRGBTo16Gray(f); },
         30057,
         12,
         {1, 5, 6, 12}},
        {"dither mono",
         [](QkImage& i, ZimViewFrame* f) { return i.DitherRGBToMono(f); },
         30049,
         12,
         {1, 5, 6, 12}},
        {"dither 16",
         [](QkImage& i, ZimViewFrame* f) { return i.DitherRGBTo16(f); },
         30058,
         12,
         {1, 5, 6, 12}},
        {"dither 256",
         [](QkImage& i, ZimViewFrame* f) { return i.DitherRGBTo256(f); },
         30059,
         12,
         {1, 5, 6, 12}},
        {"poster",
         [&](QkImage& i, ZimViewFrame* f) { return i.Poster(4, PART, none, f); },
         30068,
         18,
         {1, 3, 6, 12}},
        {"emboss",
         [&](QkImage& i, ZimViewFrame* f) { return i.Emboss(45, 45, 2, NONE, none, f); },
         30063,
         10,
         {1, 4, 10}},
        {"tiles A",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Pixellize({2, 2}, f);
         },
         30055,
         12,
         {1, 5, 6, 12}},
        {"tiles B",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Pixellize({2, 3}, PART, f);
         },
         30055,
         9,
         {1, 3, 9}},
        {"mosaic",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Mosaic({2, 2}, NONE, f);
         },
         30066,
         18,
         {1, 5, 10, 12, 18}},
        {"mosaic rect",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Mosaic({2, 2}, PART, f);
         },
         30066,
         12,
         {1, 3, 6, 12}},
        {"charcoal",
         [](QkImage& i, ZimViewFrame* f) { return i.Charcoal(NONE, f); },
         30062,
         18,
         {1, 2, 3, 4, 5, 6, 10, 12, 18}},
        {"charcoal rect",
         [](QkImage& i, ZimViewFrame* f) { return i.Charcoal(PART, f); },
         30062,
         8,
         {1, 2, 8}},
        {"popart",
         [](QkImage& i, ZimViewFrame* f) { return i.Popart(NONE, f); },
         30067,
         18,
         {1, 5, 6, 10, 12, 18}},
        {"mirror",
         [](QkImage& i, ZimViewFrame* f) { return i.Mirror(1, f); },
         30053,
         12,
         {1, 5, 6, 12}},
        {"crop",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Crop({1, 1}, {2, 5}, f);
         },
         30054,
         10,
         {1, 5, 5, 10}},
        {"rotate 90",
         [](QkImage& i, ZimViewFrame* f) { return i.Rotate(90, Color(), f); },
         30069,
         12,
         {1, 5, 6, 11}},
        {"scale",
         [](QkImage& i, ZimViewFrame* f) { return i.Scale(400, 100, 1, f); },
         30070,
         32,
         {1, 6, 22, 26, 32}},
        {"contrast",
         [](QkImage& i, ZimViewFrame* f) { return i.EnhanceContrast(5, NONE, f); },
         30056,
         12,
         {1, 5, 6, 12}},
        {"lu_co",
         [](QkImage& i, ZimViewFrame* f) { return i.AdjustLu_Co(5, 5, PART, f); },
         30064,
         9,
         {1, 3, 9}},
        {"solarize",
         [](QkImage& i, ZimViewFrame* f) { return i.Solarize(5, 1, f); },
         30047,
         12,
         {1, 5, 6, 12}},
        {"grayscale",
         [](QkImage& i, ZimViewFrame* f) { return i.Grayscale(4, f); },
         30048,
         12,
         {1, 5, 6, 12}},
        {"monochrome",
         [](QkImage& i, ZimViewFrame* f) { return i.Monochrome(5, 1, f); },
         30049,
         12,
         {1, 5, 6, 12}},
        {"rgb",
         [](QkImage& i, ZimViewFrame* f) { return i.AdjustRGB(1, 2, 3, f); },
         30050,
         12,
         {1, 5, 6, 12}},
        {"sepia",
         [](QkImage& i, ZimViewFrame* f) { return i.Sepia(5, 1, f); },
         30052,
         12,
         {1, 5, 6, 12}},
    };
    // Each case gets a fresh image and frame. Exactly one indicator must be made, and its text,
    // range and full state sequence must all match.
    for (const Case& c : cases) {
        auto img = MakeImage(Gradient(5, 6));
        RecordingFrame frame;
        ASSERT_TRUE(c.op(*img, &frame)) << c.name;
        ASSERT_EQ(frame.logs.size(), 1u) << c.name;
        EXPECT_EQ(frame.logs[0].text, IdText(c.text)) << c.name;
        EXPECT_EQ(frame.logs[0].range, c.range) << c.name;
        EXPECT_EQ(frame.logs[0].states, c.states) << c.name;
    }
}

TEST_F(FrameTest, HeightOneGivesStateOneOnceAndStartOne)
{
    // With H = 1 the range is 2 = 2H, and the bitmap states 1 and 2 follow a single row state of
    // 1.
    auto img = MakeImage(Uniform(3, 1, Grey(7)));
    RecordingFrame frame;
    ASSERT_TRUE(img->Invert(&frame));
    EXPECT_EQ(frame.logs[0].range, 2u);
    EXPECT_EQ(frame.logs[0].states, (std::vector<uint32_t>{1, 1, 2}));
}

TEST_F(FrameTest, PaintUsesItsLiteralText)
{
    const Rows rows = Gradient(2, 5);
    auto img = MakeImage(rows);
    RecordingFrame frame;
    // Paint's text is a literal, not an id, so it stays "Paint" even with the id source active.
    // Range 5 is the image height.
    ASSERT_TRUE(img->Paint(MakeBitmap(rows), MakeBitmap(Uniform(2, 5, Grey(255))), &frame));
    EXPECT_EQ(frame.logs[0].text, "Paint");
    EXPECT_EQ(frame.logs[0].range, 5u);
    EXPECT_EQ(frame.logs[0].states, (std::vector<uint32_t>{1, 5, 5, 10}));
}

TEST_F(FrameTest, RegionKinds)
{
    // clip: empty or outside changes nothing but still runs; choose: empty is
    // the whole image; widen: empty is the whole image's rectangle.
    struct Case {
        const char* name;
        std::function<bool(QkImage&, const Rectangle&)> op;
        bool emptyChangesAll;
    };
    const Link none;
    const std::vector<Case> cases = {
        {"invert (clip)", [](QkImage& i, const Rectangle& r) { return i.Invert(r, nullptr); },
         false},
        {"mirror (clip)", [](QkImage& i, const Rectangle& r) { return i.Mirror(1, r, nullptr); },
         false},
        {"tiles (clip)",
         [](QkImage& i, const Rectangle& r) {
             return i.Pixellize({2, 2}, r, nullptr);
         },
         false},
        {"luminance (clip)",
         [](QkImage& i, const Rectangle& r) { return i.AdjustLuminance(40, r, nullptr); }, false},
        {"contrast (choose)",
         [](QkImage& i, const Rectangle& r) { return i.EnhanceContrast(90, r, nullptr); }, true},
        {"gamma (choose)",
         [](QkImage& i, const Rectangle& r) { return i.GammaCorrection(3, r, nullptr); }, true},
        {"smooth (choose)", [](QkImage& i, const Rectangle& r) { return i.Smooth(1, r, nullptr); },
         true},
        {"poster (widen)",
         [&](QkImage& i, const Rectangle& r) { return i.Poster(2, r, none, nullptr); }, true},
        {"emboss (widen)",
         [&](QkImage& i, const Rectangle& r) { return i.Emboss(30, 30, 3, r, none, nullptr); },
         true},
        {"charcoal (choose)", [](QkImage& i, const Rectangle& r) { return i.Charcoal(r, nullptr); },
         true},
        {"median (choose)",
         [](QkImage& i, const Rectangle& r) { return i.RemoveNoise(r, nullptr); }, true},
    };
    const Rows orig = Gradient(5, 6);
    for (const Case& c : cases) {
        auto img = MakeImage(orig);
        // A region wholly outside the image changes no pixel under any kind. The call still
        // succeeds, and the output bitmap is still made from the unchanged pixels.
        ASSERT_TRUE(c.op(*img, OUTSIDE)) << c.name;
        EXPECT_EQ(Pixels(*img), orig) << c.name << ": outside changes nothing";
        EXPECT_EQ(BitmapPixels(img->GetOutBitmap()), orig) << c.name << ": bitmap made";

        auto img2 = MakeImage(orig);
        // With the empty region, clip kinds leave the image alone while choose and widen kinds
        // change it. Row 5, the bottom row, shows the change reaches the far corner.
        ASSERT_TRUE(c.op(*img2, NONE)) << c.name;
        const Rows out = Pixels(*img2);
        EXPECT_EQ(out != orig, c.emptyChangesAll) << c.name << ": empty";
        if (c.emptyChangesAll) {
            EXPECT_NE(out[5][0], orig[5][0]) << c.name << ": bottom-left corner reached";
        }

        // A rectangle partly outside changes only its part inside.
        auto img3 = MakeImage(orig);
        // PART clips to columns 3..4 and rows 0..2, and every pixel outside that box must keep its
        // value.
        ASSERT_TRUE(c.op(*img3, PART)) << c.name;
        const Rows part = Pixels(*img3);
        for (uint32_t y = 0; y < 6; ++y)
            for (uint32_t x = 0; x < 5; ++x)
                if (!(x >= 3 && y <= 2)) {
                    EXPECT_EQ(part[y][x], orig[y][x]) << c.name << " at " << x << "," << y;
                }
    }
}

TEST_F(FrameTest, PosterAndEmbossPostTheirLinkEvenWhenTheyFail)
{
    // Links are posted to this queue rather than called, so the counter stays 0 until
    // DispatchPending runs them.
    ZimPendingEvents queue;
    ZimEventQueue::SetActive(&queue);
    int calls = 0;
    // Counts calls and checks that no data pointer is passed.
    const Link link([&](void* data) -> long {
        EXPECT_EQ(data, nullptr);
        ++calls;
        return 0;
    });
    // An image set to refuse at its first stage, so both operations below fail.
    RefusingImage img(MakeBitmap(Gradient(5, 6)), 1);
    EXPECT_FALSE(img.Poster(4, NONE, link, nullptr));
    RefusingImage img2(MakeBitmap(Gradient(5, 6)), 1);
    EXPECT_FALSE(img2.Emboss(45, 45, 1, NONE, link, nullptr));
    auto ok = MakeImage(Gradient(5, 6));
    EXPECT_TRUE(ok->Poster(4, NONE, link, nullptr));
    // Five posts in all: two refused images, one success, and two calls refused for their
    // arguments. Each one posts the link.
    EXPECT_FALSE(ok->Poster(0, NONE, link, nullptr)) << "no colour to map to";
    EXPECT_FALSE(ok->Emboss(45, 45, 0, NONE, link, nullptr)) << "depth 0 divides by zero";
    EXPECT_EQ(calls, 0) << "links run later, from the event loop";
    // Dispatch runs every posted link, each once.
    EXPECT_EQ(queue.DispatchPending(), 5u);
    EXPECT_EQ(calls, 5);
    // The active queue is cleared so nothing later posts to a queue that goes out of scope here.
    ZimEventQueue::SetActive(nullptr);
}

TEST_F(FrameTest, RefusedFirstStageLeavesEverythingAsItWas)
{
    const Rows orig = Gradient(5, 6);
    const Link none;
    // The list spans point, region, dither, neighbourhood, geometry and paint operations. Each
    // must fail at its first stage with nothing changed.
    const std::vector<std::pair<const char*, Op>> ops = {
        {"invert", [](QkImage& i, ZimViewFrame* f) { return i.Invert(f); }},
        {"gamma", [](QkImage& i, ZimViewFrame* f) { return i.GammaCorrection(2, NONE, f); }},
        {"dither", [](QkImage& i, ZimViewFrame* f) { return i.DitherRGBTo256(f); }},
        {"smooth", [](QkImage& i, ZimViewFrame* f) { return i.Smooth(1, PART, f); }},
        {"median", [](QkImage& i, ZimViewFrame* f) { return i.RemoveNoise(NONE, f); }},
        {"mosaic",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Mosaic({2, 2}, NONE, f);
         }},
        {"popart", [](QkImage& i, ZimViewFrame* f) { return i.Popart(NONE, f); }},
        {"crop",
         [](QkImage& i, ZimViewFrame* f) {
             return i.Crop({0, 0}, {2, 2}, f);
         }},
        {"rotate", [](QkImage& i, ZimViewFrame* f) { return i.Rotate(30, Color(), f); }},
        {"scale", [](QkImage& i, ZimViewFrame* f) { return i.Scale(50, 50, 1, f); }},
        {"paint",
         [&](QkImage& i, ZimViewFrame* f) {
             return i.Paint(MakeBitmap(orig), MakeBitmap(Uniform(5, 6, Grey(0))), f);
         }},
    };
    for (const auto& [name, op] : ops) {
        // A fresh refusing image for each operation, so one failure cannot affect the next.
        RefusingImage img(MakeBitmap(orig), 1);
        // An output bitmap is made first, so the check below can show that a refused operation did
        // not replace it.
        ASSERT_TRUE(img.CreateOutBitmap(256, 0, nullptr));
        RecordingFrame frame;
        EXPECT_FALSE(op(img, &frame)) << name;
        EXPECT_EQ(Pixels(img), orig) << name;
        EXPECT_EQ(BitmapPixels(img.GetOutBitmap()), orig) << name;
        // An indicator may have been made, but it must have received no state.
        for (const ProgressLog& log : frame.logs)
            EXPECT_TRUE(log.states.empty()) << name << ": no bitmap made";
    }
}

TEST_F(FrameTest, RefusedSecondStage)
{
    const Rows orig = Gradient(5, 6);
    // Scaling undoes its first stage; mosaic and charcoal keep it but make no bitmap.
    for (uint8_t smooth : {0, 1}) {
        RefusingImage img(MakeBitmap(orig), 2);
        ASSERT_TRUE(img.CreateOutBitmap(256, 0, nullptr));
        EXPECT_FALSE(img.Scale(200, 50, smooth, nullptr));
        EXPECT_EQ(Pixels(img), orig);
        EXPECT_EQ(img.GetWidth(), 5u);
    }
    RefusingImage img(MakeBitmap(orig), 2);
    ASSERT_TRUE(img.CreateOutBitmap(256, 0, nullptr));
    // Only the output bitmap is checked here, since the first stage's pixels are kept.
    EXPECT_FALSE(img.Charcoal(NONE, nullptr));
    EXPECT_EQ(BitmapPixels(img.GetOutBitmap()), orig);
}
