// The byte-table kernels against the byte-at-a-time rule: every index of a
// table with no pattern, runs of every length around the vector steps at
// every alignment, nothing written outside the run; and the straight-line
// form of the contrast tables, which must give each table's own bytes.
#include "imageedit/engine/ZimLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace zim;

namespace {

constexpr uint8_t GUARD = 0x5A;

std::vector<uint8_t> Noise(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 23);
    }
    return v;
}

// The contrast table of an amount, as the operation makes it.
std::vector<uint8_t> ContrastTable(float amount)
{
    const float k = amount * 0.005f + 1.0f;
    const float o = 127.5f - k * 127.5f;
    std::vector<uint8_t> t(256);
    for (int i = 0; i < 256; ++i) {
        const float v = k * float(i) + o;
        t[i] = v <= 0 ? 0 : v >= 255 ? 255 : uint8_t(v);
    }
    return t;
}

// run(in, out, n) must give out[i] = rule(i, in[i]) for every length (a
// multiple of unit) and alignment, and leave the bytes around the run alone.
template <class Run, class Rule>
void CheckRuns(const char* name, Run run, Rule rule, size_t unit = 1)
{
    constexpr size_t MAX = 200, SLACK = 32;
    std::vector<uint8_t> in(MAX + SLACK);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 37 + 11); // every byte value within each 256
    alignas(64) uint8_t out[MAX + 2 * SLACK];
    for (size_t offset = 0; offset < SLACK; ++offset)
        for (size_t n = 0; n <= MAX; n += unit * (n < 100 ? 1 : 7)) {
            SCOPED_TRACE(testing::Message() << name << " offset " << offset << " n " << n);
            std::memset(out, GUARD, sizeof out);
            const uint8_t* s = in.data() + offset % 5;
            run(s, out + offset, n);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(out[offset + i], rule(i, s[i])) << "byte " << i;
            for (size_t i = 0; i < sizeof out; ++i)
                ASSERT_TRUE((i >= offset && i < offset + n) || out[i] == GUARD) << "byte " << i;
        }
}

} // namespace

TEST(Lookup, TablesOfEveryShapeGiveTheirOwnBytes)
{
    const std::vector<uint8_t> noise = Noise(256, 7), blue = Noise(256, 8), red = Noise(256, 9);
    const std::vector<uint8_t> contrast = ContrastTable(40);
    const uint8_t* t = noise.data();
    for (unsigned i = 0; i < 256; ++i) {
        uint8_t in = uint8_t(i), out = 0;
        ZimLookupBytes(&in, &out, 1, t);
        ASSERT_EQ(out, t[i]);
    }
    CheckRuns(
        "bytes", [&](const uint8_t* s, uint8_t* d, size_t n) { ZimLookupBytes(s, d, n, t); },
        [&](size_t, uint8_t v) { return t[v]; });
    // Channel tables: the run is whole pixels, byte i of channel i mod 3.
    const uint8_t* tables[3] = {blue.data(), t, red.data()};
    CheckRuns(
        "channels",
        [&](const uint8_t* s, uint8_t* d, size_t n) {
            ZimLookupChannels(s, d, n / 3, tables[0], tables[1], tables[2]);
        },
        [&](size_t i, uint8_t v) { return tables[i % 3][v]; }, 3);
    const ZimLine line = ZimFitLine(contrast.data());
    ASSERT_TRUE(line.fits);
    CheckRuns(
        "line",
        [&](const uint8_t* s, uint8_t* d, size_t n) {
            ZimLookupLineBytes(s, d, n, contrast.data(), line);
        },
        [&](size_t, uint8_t v) { return contrast[v]; });
}

TEST(Lookup, TheLineFormGivesEveryContrastTableItFits)
{
    int fitted = 0;
    for (int amount = -200; amount <= 200; ++amount) {
        const std::vector<uint8_t> t = ContrastTable(float(amount));
        const ZimLine line = ZimFitLine(t.data());
        fitted += line.fits;
        if (!line.fits)
            continue;
        uint8_t in[256], out[256];
        for (int i = 0; i < 256; ++i)
            in[i] = uint8_t(i);
        ZimLookupLineBytes(in, out, 256, t.data(), line);
        ASSERT_EQ(std::memcmp(out, t.data(), 256), 0) << "amount " << amount;
    }
    // Most amounts fit: the float rounding of a few breaks the line by one
    // step at one entry, and those keep the lookup.
    EXPECT_GT(fitted, 350);

    // No line gives a curve, a falling line or a table with a stray entry.
    std::vector<uint8_t> gamma(256), falling(256), stray = ContrastTable(20);
    for (int i = 0; i < 256; ++i) {
        gamma[i] = uint8_t(std::lround(255 * std::pow(i / 255.0, 1 / 2.2)));
        falling[i] = uint8_t(255 - i);
    }
    stray[100] ^= 4;
    for (const auto* t : {&gamma, &falling, &stray})
        EXPECT_FALSE(ZimFitLine(t->data()).fits);
}

// Row lines: every table they fit is given exactly, whatever its shape
// (gamma curves both ways, a brightness shift with its clamped ends, noise
// in a few rows); too many rows that are no line and the form is refused.
TEST(Lookup, RowLinesGiveEveryEntryOfTheTablesTheyFit)
{
    std::vector<std::vector<uint8_t>> fitting;
    for (double gamma : {2.2, 1.8, 0.7, 0.5}) {
        std::vector<uint8_t> t(256);
        for (int i = 0; i < 256; ++i)
            t[i] = uint8_t(std::floor(std::pow(i / 255.0, 1 / gamma) * 255.0 + 0.5));
        fitting.push_back(t);
    }
    std::vector<uint8_t> shift(256), noisy = ContrastTable(30);
    for (int i = 0; i < 256; ++i)
        shift[i] = uint8_t(std::clamp(i + 40, 0, 255));
    const std::vector<uint8_t> noise = Noise(256, 3);
    std::copy(noise.begin(), noise.begin() + 16, noisy.begin() + 64); // rows 4 and 9
    std::copy(noise.begin() + 16, noise.begin() + 32, noisy.begin() + 144);
    fitting.push_back(shift);
    fitting.push_back(noisy);
    for (const std::vector<uint8_t>& t : fitting) {
        const ZimRowLines lines = ZimFitRowLines(t.data());
        ASSERT_TRUE(lines.fits);
        for (int i = 0; i < 256; ++i) {
            const unsigned h = unsigned(i) / 16, l = unsigned(i) % 16;
            const uint8_t* steepEnd = lines.steep + lines.steepCount;
            if (std::find(lines.steep, steepEnd, h) != steepEnd)
                continue; // looked up whole
            ASSERT_EQ(lines.base[h] + ((lines.slope[h] * l + lines.offset[h]) >> 6), t[size_t(i)])
                << "entry " << i;
        }
    }
    EXPECT_FALSE(ZimFitRowLines(Noise(256, 4).data()).fits);
}
