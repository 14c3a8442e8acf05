// The popularity palette of the poster and pop-art effects.
//
// The nearest-entry search runs once per bin (512 x N distance sums), never
// per pixel; pixels are then mapped through the 512-entry table.
#include "imageedit/engine/ZimPopularity.h"

#include <new>

namespace zim {

std::unique_ptr<ZimPopularity> ZimPopularity::Create(uint32_t n)
{
    try {
        return std::make_unique<ZimPopularity>(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ZimPopularity::ChooseEntries()
{
    for (auto& entry : m_entries) {
        uint32_t best = 0;
        uint32_t bestCount = 0;
        for (uint32_t b = 0; b < BINS; ++b) {
            if (m_hist[b] > bestCount) {
                bestCount = m_hist[b];
                best = b;
            }
        }
        entry = BinColour(best);
        m_hist[best] = 0;
    }
}

void ZimPopularity::MapBins()
{
    for (uint32_t b = 0; b < BINS; ++b) {
        const ZimPaletteEntry c = BinColour(b);
        uint16_t best = 0;
        int32_t bestDist = INT32_MAX;
        for (size_t k = 0; k < m_entries.size(); ++k) {
            const ZimPaletteEntry& e = m_entries[k];
            const int32_t db = int32_t(e.blue) - c.blue;
            const int32_t dg = int32_t(e.green) - c.green;
            const int32_t dr = int32_t(e.red) - c.red;
            const int32_t dist = db * db + dg * dg + dr * dr;
            if (dist < bestDist) {
                bestDist = dist;
                best = uint16_t(k);
            }
        }
        m_map[b] = best;
    }
}

} // namespace zim
