// QkxColorTable: a list of named colours, read from and written to the
// palette file "standard.gpl" of a folder (the GIMP palette text format, so
// that paint programs read and write the same file).
//
// File form (lines; blanks between the numbers may vary):
//   GIMP Palette
//   Name: Standard            (optional header lines "Key: value")
//   #                          (comment lines start with "#")
//     0   0 128	Dark blue   (red green blue 0..255, then the name)
// A folder without the file, or a file that is not a palette, gives the
// built-in table; damaged colour lines are skipped.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qk {

struct QkxColorEntry {
    String name;
    Color color;
};

class QkxColorTable {
public:
    static constexpr const char* FILE_NAME = "standard.gpl";
    // Largest table read from a file; further lines are ignored.
    static constexpr size_t MAX_ENTRIES = 4096;
    // Larger files are not palettes; the built-in table is taken.
    static constexpr size_t MAX_FILE_SIZE = 1u << 20;

    // The built-in table.
    QkxColorTable();
    // The table of `folder`/standard.gpl, or the built-in one.
    explicit QkxColorTable(const String& folder);

    // Parses palette text; false (and the table unchanged) when it is not a
    // palette.
    bool Read(std::string_view text);
    // The palette text of the table.
    [[nodiscard]] String Write() const;
    [[nodiscard]] bool IsFromFile() const { return m_fromFile; }

    [[nodiscard]] size_t Count() const { return m_entries.size(); }
    // The entry at `index`; null past the end.
    [[nodiscard]] const QkxColorEntry* Get(size_t index) const;
    // The index of the first entry named `name` (case ignored), or -1.
    [[nodiscard]] long GetIndex(std::string_view name) const;
    // The index of the first entry of colour `c`, or -1.
    [[nodiscard]] long GetIndex(Color c) const;
    void Insert(QkxColorEntry entry, size_t index = SIZE_MAX);
    bool Remove(size_t index);

private:
    void SetBuiltin();

    std::vector<QkxColorEntry> m_entries;
    bool m_fromFile = false;
};

} // namespace qk
