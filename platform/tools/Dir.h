// Dir: the entries of one directory that match a WildCard and a kind,
// optionally sorted.
#pragma once

#include "platform/tools/DirEntry.h"
#include "platform/tools/FileStat.h"
#include "platform/tools/WildCard.h"

#include <cstdint>
#include <vector>

namespace qk {

// Sort keys; combine one key with the optional bits.
enum DirSort : uint16_t {
    FSYS_SORT_NONE = 0, // the order the system lists them in
    FSYS_SORT_NAME = 1,
    FSYS_SORT_EXT = 2, // by extension, then name
    FSYS_SORT_SIZE = 3,
    FSYS_SORT_DATE = 4, // modification date and time
    FSYS_SORT_KEYMASK = 0x0F,
    FSYS_SORT_DESCENDING = 0x100,
    FSYS_SORT_DIRSFIRST = 0x200,
};

class Dir {
public:
    // Lists `dir` at once. "." and ".." are never listed.
    explicit Dir(const DirEntry& dir, const WildCard& pattern = WildCard(),
                 uint16_t kinds = FSYS_KIND_ALL, uint16_t sort = FSYS_SORT_NONE);

    // Reads the directory again.
    bool Update();
    // False when the directory could not be read.
    [[nodiscard]] bool IsValid() const { return m_valid; }
    [[nodiscard]] size_t Count() const { return m_items.size(); }
    // Full entries (directory + name); index below Count().
    [[nodiscard]] const DirEntry& operator[](size_t i) const { return m_items[i].entry; }
    [[nodiscard]] const FileStat& GetStat(size_t i) const { return m_items[i].stat; }
    [[nodiscard]] const DirEntry& GetDir() const { return m_dir; }

private:
    struct Item {
        DirEntry entry;
        FileStat stat;
    };
    DirEntry m_dir;
    WildCard m_pattern;
    uint16_t m_kinds;
    uint16_t m_sort;
    bool m_valid = false;
    std::vector<Item> m_items;
};

} // namespace qk
