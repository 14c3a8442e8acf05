// CompoundDirectory: the directory of a compound (OLE2) file read straight
// from its bytes, beside libgsf: every entry the storage tree reaches, the
// fields libgsf does not hand out (state bits, timestamps, the class id of a
// stream) and where each entry lies, so that a written file can carry them.
//
// Byte order little-endian. What is read of the header (512 bytes):
//   OFFSET SIZE  DESCRIPTION
//   0x00   8     magic D0 CF 11 E0 A1 B1 1A E1
//   0x1E   2     sector shift: 9 (512-byte sectors) or 12 (4096)
//   0x2C   4     number of FAT sectors
//   0x30   4     first directory sector
//   0x44   4     first DIFAT sector
//   0x48   4     number of DIFAT sectors
//   0x4C   436   the first 109 FAT sector numbers
// Sector n starts at file offset (n + 1) << shift. The FAT is an array of u32
// next-sector numbers (0xFFFFFFFE ends a chain); a DIFAT sector holds
// size/4 - 1 further FAT sector numbers and then the next DIFAT sector.
// The directory is a chain of 128-byte entries:
//   0x00   64    name, UTF-16, closed by a 0 unit
//   0x40   2     name length in bytes with the closing 0
//   0x42   1     type: 0 unused, 1 storage, 2 stream, 5 root (entry 0)
//   0x44   4     left sibling, 0x48 right sibling, 0x4C first child: entry
//                numbers of a storage's sibling tree (0xFFFFFFFF none)
//   0x50   16    class id
//   0x60   4     state bits
//   0x64   8     created, 0x6C modified (FILETIME)
//   0x74   4     start sector; 0x78 size (u64; version 3 uses the low u32)
#pragma once

#include "platform/storage/StorageNode.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace qk {

// One entry the storage tree reaches.
struct CompoundEntry {
    String name;
    int parent = -1;     // index of the owning storage's entry; -1 for the root
    uint8_t type = 0;    // 1 storage, 2 stream, 5 root
    uint64_t offset = 0; // file offset of the 128-byte entry
    StorageEntryMeta meta;
};

class CompoundDirectory {
public:
    static constexpr uint8_t TYPE_STORAGE = 1;
    static constexpr uint8_t TYPE_STREAM = 2;
    static constexpr uint8_t TYPE_ROOT = 5;
    // The first bytes of every compound file.
    static constexpr uint8_t MAGIC[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

    // Reads the directory. False when the header or the root entry cannot be
    // read; entries past a damaged point are left out and make IsComplete()
    // false.
    bool Read(std::span<const uint8_t> bytes);
    // The root first; every storage before the entries it holds.
    [[nodiscard]] const std::vector<CompoundEntry>& Entries() const { return m_entries; }
    // False when the tree reaches an entry that cannot be read: a broken
    // sector chain, an entry number out of range or seen twice, an unknown
    // type.
    [[nodiscard]] bool IsComplete() const { return m_complete; }
    // The entry named `name` (exactly) in storage entry `parent`; -1 if none.
    [[nodiscard]] int Find(int parent, std::string_view name) const;

    // Writes `meta` into the entry at `offset` of a file's bytes.
    static void Patch(std::vector<uint8_t>& bytes, uint64_t offset, const StorageEntryMeta& meta);

private:
    bool readFat(std::span<const uint8_t> bytes);
    void walk(std::span<const uint8_t> bytes);

    uint32_t m_shift = 9;
    std::vector<uint32_t> m_fat;
    std::vector<uint64_t> m_dirOffsets; // file offset of every directory entry
    std::vector<CompoundEntry> m_entries;
    std::map<std::pair<int, String>, int> m_index; // (parent, name) -> entry
    bool m_complete = false;
};

} // namespace qk
