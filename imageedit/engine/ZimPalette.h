// The palette record of an image description: a 32-bit count followed by
// count entries of 3 bytes (blue, green, red); count 0 means true colour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zim {

struct ZimPaletteEntry {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    bool operator==(const ZimPaletteEntry&) const = default;
};
static_assert(sizeof(ZimPaletteEntry) == 3, "palette entries are 3 packed bytes");

// OFFSET  SIZE       DESCRIPTION
//      0     4       count (0 = true colour, at most 256)
//      4     3*count entries: blue, green, red
// The record reserves room for 256 entries so that entries can be appended
// in place up to the largest depth class.
struct ZimPalette {
    static constexpr uint32_t MAX_ENTRIES = 256;

    uint32_t count = 0;
    ZimPaletteEntry entries[MAX_ENTRIES] = {};

    [[nodiscard]] bool IsTrueColor() const { return count == 0; }
    // Appends an entry; false when the record is full.
    bool Append(const ZimPaletteEntry& entry)
    {
        if (count >= MAX_ENTRIES)
            return false;
        entries[count++] = entry;
        return true;
    }
};
static_assert(offsetof(ZimPalette, entries) == 4, "entries follow the 32-bit count");

} // namespace zim
