// The luminance row kernels against the per-pixel rule, for every row
// length around the 64-pixel steps, at every alignment of the output to a
// cache line, cached and streaming: the vector steps, the masked ends and
// the chunked path must all give the rule's bytes and write nothing outside
// the row.
#include "imageedit/engine/ZimLookup.h"
#include "imageedit/engine/ZimLuminanceRows.h"
#include "imageedit/engine/ZimPixel.h"
#include "imageedit/engine/ZimStreamStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace zim;

namespace {

constexpr uint8_t GUARD = 0x5A;

std::vector<uint8_t> Noise(size_t n)
{
    std::vector<uint8_t> v(n);
    uint32_t seed = 2024;
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 23);
    }
    return v;
}

struct Table {
    uint8_t v[256];
};

// A table that moves luminances both up and down by large steps, so that
// channels clamp at both ends.
Table Swing()
{
    Table t;
    for (int i = 0; i < 256; ++i)
        t.v[i] = uint8_t(std::lround(127.5 + 127.5 * std::sin(i * 0.07)));
    return t;
}

// A gamma curve: above 1 steep at the start and above the identity
// everywhere, below 1 under it.
Table Gamma(double gamma)
{
    Table t;
    for (int i = 0; i < 256; ++i)
        t.v[i] = uint8_t(std::lround(255 * std::pow(i / 255.0, 1 / gamma)));
    return t;
}

// More contrast: below the identity in the dark half, above it in the light.
Table Contrast()
{
    Table t;
    for (int i = 0; i < 256; ++i)
        t.v[i] = uint8_t(std::clamp(int(1.3 * i - 38), 0, 255));
    return t;
}

void ShiftRule(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table)
{
    for (size_t x = 0; x < n; ++x, s += 3, d += 3) {
        const int dy = table[Luminance(s)] - Luminance(s);
        for (int c = 0; c < 3; ++c)
            d[c] = ClampByte(s[c] + dy);
    }
}

void GreyRule(const uint8_t* s, uint8_t* d, size_t n, const uint8_t* table)
{
    for (size_t x = 0; x < n; ++x, s += 3, d += 3)
        d[0] = d[1] = d[2] = table ? table[Luminance(s)] : Luminance(s);
}

} // namespace

TEST(LuminanceRows, EveryLengthAndAlignmentGivesThePerPixelRule)
{
    const Table swing = Swing(), gamma = Gamma(2.2), dark = Gamma(0.5), contrast = Contrast();
    // Tables as row lines: most rows computed, the gamma's steep start looked
    // up; the shift that only rises, only falls, and does both.
    const ZimRowLines lines = ZimFitRowLines(gamma.v), darkLines = ZimFitRowLines(dark.v),
                      contrastLines = ZimFitRowLines(contrast.v);
    ASSERT_TRUE(lines.fits && darkLines.fits && contrastLines.fits);
    ASSERT_GT(lines.steepCount, 0u);
    ASSERT_TRUE(lines.rises && !lines.falls && darkLines.falls && !darkLines.rises &&
                contrastLines.rises && contrastLines.falls);
    using Kernel =
        void (*)(const uint8_t*, uint8_t*, size_t, const uint8_t*, bool, const ZimRowLines*);
    using Rule = void (*)(const uint8_t*, uint8_t*, size_t, const uint8_t*);
    struct Case {
        const char* name;
        Kernel kernel;
        Rule rule;
        const uint8_t* table;
        const ZimRowLines* lines;
    };
    const Case cases[] = {
        {"shift", ZimLuminanceShiftRow, ShiftRule, swing.v, nullptr},
        {"shift, row lines", ZimLuminanceShiftRow, ShiftRule, gamma.v, &lines},
        {"shift, row lines, falling", ZimLuminanceShiftRow, ShiftRule, dark.v, &darkLines},
        {"shift, row lines, both ways", ZimLuminanceShiftRow, ShiftRule, contrast.v,
         &contrastLines},
        {"grey levels", ZimGreyRow, GreyRule, swing.v, nullptr},
        {"grey levels, row lines", ZimGreyRow, GreyRule, gamma.v, &lines},
        {"grey", ZimGreyRow, GreyRule, nullptr, nullptr},
    };
    constexpr size_t MAX_PIXELS = 200, SLACK = 64;
    const std::vector<uint8_t> in = Noise(3 * MAX_PIXELS + SLACK);
    alignas(64) uint8_t out[3 * MAX_PIXELS + 3 * SLACK];
    uint8_t want[3 * MAX_PIXELS];
    for (const Case& c : cases)
        for (bool stream : {false, true})
            for (size_t offset = 0; offset < SLACK; ++offset)
                for (size_t n = 0; n <= MAX_PIXELS; n += (n < 70 ? 1 : 13)) {
                    SCOPED_TRACE(testing::Message() << c.name << " stream " << stream << " offset "
                                                    << offset << " n " << n);
                    const uint8_t* s = in.data() + offset % 7;
                    std::memset(out, GUARD, sizeof out);
                    c.kernel(s, out + offset, n, c.table, stream, c.lines);
                    ZimStreamFence();
                    c.rule(s, want, n, c.table);
                    ASSERT_EQ(std::memcmp(out + offset, want, 3 * n), 0);
                    for (size_t i = 0; i < sizeof out; ++i) {
                        const bool inRow = i >= offset && i < offset + 3 * n;
                        ASSERT_TRUE(inRow || out[i] == GUARD) << "byte " << i;
                    }
                }
}
