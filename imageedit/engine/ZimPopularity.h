// The popularity palette: a histogram over 512 colour bins (3 bits per
// channel), the N most frequent bins as palette entries, and a map from
// every bin to its nearest entry.
#pragma once

#include "imageedit/engine/ZimPalette.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zim {

class ZimPopularity {
public:
    static constexpr uint32_t BINS = 512;

    // Bin of a pixel stored blue, green, red: (B >> 5) << 6 | (G >> 5) << 3 | R >> 5.
    static uint16_t Bin(const uint8_t* bgr)
    {
        return uint16_t((bgr[0] >> 5) << 6 | (bgr[1] >> 5) << 3 | (bgr[2] >> 5));
    }
    // Colour of bin b: each channel its 3 bits x 32.
    static ZimPaletteEntry BinColour(uint32_t b)
    {
        return {uint8_t(((b >> 6) & 7) * 32), uint8_t(((b >> 3) & 7) * 32), uint8_t((b & 7) * 32)};
    }

    // Tables for n entries (n >= 1); may throw std::bad_alloc.
    explicit ZimPopularity(uint32_t n) : m_entries(n) {}
    // The same, or null when memory runs out.
    static std::unique_ptr<ZimPopularity> Create(uint32_t n);

    void Count(const uint8_t* bgr) { ++m_hist[Bin(bgr)]; }
    // Entry k = the colour of the most counted bin left (lowest bin on ties,
    // bin 0 once all counts are 0), whose count is then cleared.
    void ChooseEntries();
    // Every bin maps to the entry nearest to its colour (sum of squared
    // differences; the first entry wins ties).
    void MapBins();

    [[nodiscard]] const std::vector<ZimPaletteEntry>& Entries() const { return m_entries; }
    [[nodiscard]] uint16_t MapOf(uint32_t bin) const { return m_map[bin]; }
    void SetMap(uint32_t bin, uint16_t entry) { m_map[bin] = entry; }
    [[nodiscard]] const ZimPaletteEntry& EntryOf(const uint8_t* bgr) const
    {
        return m_entries[m_map[Bin(bgr)]];
    }
    // Writes the colour of the entry of pixel `bgr` to `out` (blue, green, red).
    void MapPixel(const uint8_t* bgr, uint8_t* out) const
    {
        const ZimPaletteEntry& e = EntryOf(bgr);
        out[0] = e.blue;
        out[1] = e.green;
        out[2] = e.red;
    }

private:
    std::array<uint32_t, BINS> m_hist{};
    std::array<uint16_t, BINS> m_map{};
    std::vector<ZimPaletteEntry> m_entries;
};

} // namespace zim
