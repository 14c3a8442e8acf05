// Ordered dithering to the editor's fixed palettes, and the poster effect.
//
// The dithers index their level tables with (value >> 16) & 255, where value
// adds the 16 x 16 matrix (scaled by 256) to the scale table S[v] = 1286 v;
// the matrix row is the buffer row (0 = bottom row) mod 16, its column the
// pixel column mod 16.
#include "imageedit/engine/QkImage.h"

#include "imageedit/engine/ZimEventQueue.h"
#include "imageedit/engine/ZimOpFrame.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimPopularity.h"
#include "imageedit/engine/ZimRegion.h"
#include "imageedit/engine/ZimRowLoop.h"

#include <array>
#include <cstring>
#include <new>

namespace zim {

namespace {

// Each TEXT_ value is only passed as the text id of the operation's ZimOpFrame.
constexpr uint16_t TEXT_MONO = 30049;
constexpr uint16_t TEXT_16GRAY = 30057;
constexpr uint16_t TEXT_16 = 30058;
constexpr uint16_t TEXT_256 = 30059;
constexpr uint16_t TEXT_POSTER = 30068;

// M[r][c] = sum over k of ((r_k ^ c_k) << (7 - 2k)) + (c_k << (6 - 2k)),
// stored as 256 x M so that it adds straight to the 16.16 scale values.
constexpr std::array<std::array<uint16_t, 16>, 16> MakeMatrix()
{
    std::array<std::array<uint16_t, 16>, 16> m{};
    for (unsigned r = 0; r < 16; ++r)
        for (unsigned c = 0; c < 16; ++c) {
            unsigned v = 0;
            // Each bit pair holds c_k and r_k ^ c_k, so r and c can be read back from the value,
            // and the 256 cells take each value 0 to 255 once. Example: r 0, c 1 gives (1 << 7) +
            // (1 << 6) = 192.
            for (unsigned k = 0; k < 4; ++k) {
                const unsigned rk = (r >> k) & 1, ck = (c >> k) & 1;
                v += ((rk ^ ck) << (7 - 2 * k)) + (ck << (6 - 2 * k));
            }
            m[r][c] = uint16_t(v * 256);
        }
    return m;
}
constexpr auto MATRIX = MakeMatrix();
static_assert(MATRIX[0][1] == 192 * 256 && MATRIX[0][15] == 255 * 256 &&
              MATRIX[1][0] == 128 * 256 && MATRIX[15][0] == 170 * 256);

constexpr uint32_t DitherScale(uint32_t v)
{
    // With a matrix value of 0, v = 51 gives 1286 x 51 = 65586, and 65586 >> 16 = 1, which picks
    // SIX_LEVELS[1] = 0x33.
    return 1286 * v;
}

constexpr uint8_t TWO_LEVELS[2] = {0x00, 0xFF};
constexpr uint8_t SIX_LEVELS[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
constexpr uint8_t SIXTEEN_LEVELS[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                        0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

constexpr uint32_t Index(uint32_t value)
{
    return (value >> 16) & 255;
}
// Every index the formulas can form stays inside its table.
static_assert(Index(DitherScale(255) / 5 + 0xFF00) < 2);
static_assert(Index(DitherScale(255) + 0xFF00) < 6);
static_assert(Index(3 * DitherScale(254) + 0xFF00) < 16);

// Walks the whole image (progress pattern A); fn(src, dst, m) sets one pixel.
template <class Fn, class PalFn>
bool RunDither(QkImage& img, uint16_t textId, ZimViewFrame* frame, Fn fn, PalFn palFn)
{
    // Flag 1 makes each dither its own undo point; if the stage cannot begin, no pixel is touched.
    if (!img.BeginProcessing(1))
        return false;
    const ZimBufferView in = img.InBuffer();
    const ZimBufferView out = img.OutBuffer();
    // Progress spans 2 x height: the rows report 0 to height here, and CreateOutBitmap continues
    // from height.
    ZimOpFrame op(frame, textId, 2 * in.height);
    for (uint32_t y = 0; y < in.height; ++y) {
        // Only the row and column mod 16 pick the threshold, so the pattern repeats every 16
        // pixels each way.
        const auto& mrow = MATRIX[y % 16];
        const uint8_t* s = in.Row(y);
        uint8_t* d = out.Row(y);
        for (uint32_t x = 0; x < in.width; ++x, s += 3, d += 3)
            fn(s, d, uint32_t(mrow[x % 16]));
        op.RowState(y, y + 1);
    }
    // EndProcessing makes the output the current picture, so the palette written next lands in the
    // new picture's description.
    img.EndProcessing();
    palFn(img.GetPalette());
    return img.CreateOutBitmap(256, in.height, op.Progress());
}

} // namespace

bool QkImage::DitherRGBToMono(ZimViewFrame* frame)
{
    return RunDither(
        *this, TEXT_MONO, frame,
        [](const uint8_t* s, uint8_t* d, uint32_t m) {
            uint8_t y = Luminance(s);
            // Pure black and white (0 and 255, the only multiples of 255 in a byte) pass
            // unchanged. For 128, 164608 / 5 = 32921, and index 1 needs m >= 32615, which 128 of
            // the 256 matrix values reach, so half of these pixels turn white.
            if (y % 255 != 0)
                y = TWO_LEVELS[Index(DitherScale(y) / 5 + m)];
            d[0] = d[1] = d[2] = y;
        },
        [](ZimPalette& pal) {
            pal.count = 2;
            pal.entries[0] = {0, 0, 0};
            pal.entries[1] = {255, 255, 255};
        });
}

bool QkImage::DitherRGBTo16Gray(ZimViewFrame* frame)
{
    return RunDither(
        *this, TEXT_16GRAY, frame,
        [](const uint8_t* s, uint8_t* d, uint32_t m) {
            uint8_t y = Luminance(s);
            // Exact levels (multiples of 17) pass unchanged. For 20, 3 x 1286 x 20 = 77160 already
            // gives index 1; index 2 needs m >= 53912, which 45 of the 256 matrix values reach, so
            // about 18% of these pixels become 0x22 and the rest 0x11.
            if (y % 17 != 0)
                y = SIXTEEN_LEVELS[Index(3 * DitherScale(y) + m)];
            d[0] = d[1] = d[2] = y;
        },
        [](ZimPalette& pal) {
            pal.count = 16;
            for (uint8_t i = 0; i < 16; ++i) {
                const uint8_t v = uint8_t(0x11 * i);
                pal.entries[i] = {v, v, v};
            }
        });
}

bool QkImage::DitherRGBTo16(ZimViewFrame* frame)
{
    return RunDither(
        *this, TEXT_16, frame,
        [](const uint8_t* s, uint8_t* d, uint32_t m) {
            // Each channel is dithered on its own to 0 or 0xFF, giving eight colours; a channel of
            // 255 always reaches index 1, and one of 0 always stays at index 0.
            for (int c = 0; c < 3; ++c)
                d[c] = TWO_LEVELS[Index(DitherScale(s[c]) / 5 + m)];
        },
        [](ZimPalette& pal) {
            pal.count = 8;
            for (uint8_t r = 0; r < 2; ++r)
                for (uint8_t g = 0; g < 2; ++g)
                    for (uint8_t b = 0; b < 2; ++b)
                        pal.entries[4 * r + 2 * g + b] = {TWO_LEVELS[b], TWO_LEVELS[g],
                                                          TWO_LEVELS[r]};
        });
}

bool QkImage::DitherRGBTo256(ZimViewFrame* frame)
{
    return RunDither(
        *this, TEXT_256, frame,
        [](const uint8_t* s, uint8_t* d, uint32_t m) {
            for (int c = 0; c < 3; ++c)
                d[c] = SIX_LEVELS[Index(DitherScale(s[c]) + m)];
        },
        [](ZimPalette& pal) {
            // The count of 232 covers the 16 black entries ahead of the 216-colour cube, which
            // starts at entry 16.
            pal.count = 232;
            for (uint32_t i = 0; i < 16; ++i)
                pal.entries[i] = {0, 0, 0};
            for (uint8_t r = 0; r < 6; ++r)
                for (uint8_t g = 0; g < 6; ++g)
                    for (uint8_t b = 0; b < 6; ++b)
                        pal.entries[16 + 36 * r + 6 * g + b] = {SIX_LEVELS[b], SIX_LEVELS[g],
                                                                SIX_LEVELS[r]};
        });
}

// ---------------------------------------------------------------- Poster

bool QkImage::Poster(uint16_t colours, const Rectangle& rect, const Link& link, ZimViewFrame* frame)
{
    // A rectangle marked empty means the whole image.
    const Rectangle area =
        rect.IsMarkedEmpty() ? ZimRegion::ImageRect(GetWidth(), GetHeight()) : rect;
    const bool ok = ImpPoster(colours, area, frame);
    // The link event is posted whether or not the poster step succeeded.
    ZimEventQueue::Active().PostUserEvent(link);
    return ok;
}

bool QkImage::ImpPoster(uint16_t colours, const Rectangle& rect, ZimViewFrame* frame)
{
    // No colour leaves nothing to map to.
    if (colours == 0)
        return false;
    const std::unique_ptr<ZimPopularity> pop = ZimPopularity::Create(colours);
    // The popularity table is made before the stage begins, so if creating it fails, no stage is
    // left running.
    if (!pop || !BeginProcessing(1))
        return false;
    const ZimBufferView in = InBuffer();
    const ZimBufferView out = OutBuffer();
    const ZimRegion reg = ZimRegion::Of(rect, in.width, in.height);
    ZimOpFrame op(frame, TEXT_POSTER, 2 * (in.height + reg.rows));
    // The whole input is copied, so pixels outside the region keep their values and only region
    // pixels are remapped.
    std::memcpy(out.data, in.data, in.Bytes());
    // Colours are counted over the whole region first, and the entries are chosen and every bin
    // mapped before any pixel is rewritten; the mapping pass's progress continues from reg.rows.
    ScanRegionPixels(in, reg, op, [&](const uint8_t* s) { pop->Count(s); });
    pop->ChooseEntries();
    pop->MapBins();
    MapRegionPixels(in, out, reg, op, /*base=*/reg.rows,
                    [&](const uint8_t* s, uint8_t* d) { pop->MapPixel(s, d); });
    EndProcessing();
    return CreateOutBitmap(256, 2 * reg.rows, op.Progress());
}

} // namespace zim
