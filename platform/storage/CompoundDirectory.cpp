// CompoundDirectory: reads the directory of a compound file from its bytes
// and patches entry fields into written files.
//
// Every number taken from the file (sector numbers, FAT size, entry numbers)
// is checked against the bytes there are before it is used, and a chain is
// followed at most as many steps as the FAT has entries (the storage fuzz
// target holds it to that).
//
// Invariants (checked at the end of walk):
//  1. Each directory entry is visited at most once, so a looping sibling tree
//     ends the walk (and marks the directory incomplete).
//  2. m_entries lists a storage before everything below it, so a caller can
//     resolve parents in one pass.
#include "platform/storage/CompoundDirectory.h"

#include "platform/storage/ElementName.h"
#include "platform/tools/Assert.h"
#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <utility>

namespace qk {

namespace {

constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFE;
constexpr uint32_t NO_ENTRY = 0xFFFFFFFF;
constexpr uint32_t ENTRY_SIZE = 128;
constexpr uint32_t HEADER_FAT_SLOTS = 109;

constexpr size_t AT_CLASS_ID = 0x50;
constexpr size_t AT_STATE = 0x60;
constexpr size_t AT_CREATED = 0x64;
constexpr size_t AT_MODIFIED = 0x6C;

} // namespace

bool CompoundDirectory::readFat(std::span<const uint8_t> bytes)
{
    BinaryReader in(bytes, NumberFormat::LITTLEENDIAN);
    uint8_t magic[8] = {};
    uint16_t shift = 0;
    uint32_t fatCount = 0, difatStart = 0, difatCount = 0;
    if (!in.ReadBytes(magic, sizeof magic) || !std::equal(magic, magic + 8, MAGIC) ||
        !in.Seek(0x1E) || !in.Read(shift) || !in.Seek(0x2C) || !in.Read(fatCount) ||
        !in.Seek(0x44) || !in.Read(difatStart) || !in.Read(difatCount))
        return false;
    if (shift != 9 && shift != 12)
        return false;
    m_shift = shift;
    const uint64_t sectorSize = uint64_t(1) << m_shift;
    const uint64_t sectors = bytes.size() / sectorSize; // the header's slot included
    if (fatCount > sectors)
        return false;

    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (uint32_t i = 0; i < HEADER_FAT_SLOTS && fatSectors.size() < fatCount; ++i) {
        uint32_t s = 0;
        if (!in.Read(s))
            return false;
        fatSectors.push_back(s);
    }
    const uint32_t perDifat = uint32_t(sectorSize / 4 - 1);
    uint32_t next = difatStart;
    for (uint32_t n = 0; fatSectors.size() < fatCount; ++n) {
        const uint64_t at = (uint64_t(next) + 1) << m_shift;
        if (n >= difatCount || next >= END_OF_CHAIN || !in.Seek(at) ||
            !in.CheckCount(sectorSize, 1))
            return false;
        for (uint32_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i) {
            uint32_t s = 0;
            in.Read(s);
            fatSectors.push_back(s);
        }
        if (!in.Seek(at + perDifat * 4) || !in.Read(next))
            return false;
    }
    m_fat.reserve(size_t(fatCount) * (sectorSize / 4));
    for (uint32_t s : fatSectors) {
        if (!in.Seek((uint64_t(s) + 1) << m_shift) || !in.CheckCount(sectorSize, 1))
            return false;
        for (uint64_t i = 0; i < sectorSize / 4; ++i) {
            uint32_t v = 0;
            in.Read(v);
            m_fat.push_back(v);
        }
    }
    return in.Ok();
}

bool CompoundDirectory::Read(std::span<const uint8_t> bytes)
{
    m_fat.clear();
    m_dirOffsets.clear();
    m_entries.clear();
    m_index.clear();
    m_complete = false;
    uint32_t dirStart = 0;
    BinaryReader head(bytes, NumberFormat::LITTLEENDIAN);
    if (!readFat(bytes) || !head.Seek(0x30) || !head.Read(dirStart))
        return false;

    // The directory's sector chain; a broken chain keeps what came before.
    bool chainWhole = true;
    const uint64_t sectorSize = uint64_t(1) << m_shift;
    uint32_t sector = dirStart;
    for (size_t steps = 0; sector != END_OF_CHAIN; ++steps) {
        const uint64_t at = (uint64_t(sector) + 1) << m_shift;
        if (steps > m_fat.size() || sector >= m_fat.size() || at + sectorSize > bytes.size()) {
            chainWhole = false;
            break;
        }
        for (uint64_t i = 0; i < sectorSize / ENTRY_SIZE; ++i)
            m_dirOffsets.push_back(at + i * ENTRY_SIZE);
        sector = m_fat[sector];
    }
    if (m_dirOffsets.empty() || bytes[m_dirOffsets[0] + 0x42] != TYPE_ROOT)
        return false;
    m_complete = chainWhole;
    walk(bytes);
    return true;
}

void CompoundDirectory::walk(std::span<const uint8_t> bytes)
{
    std::vector<bool> seen(m_dirOffsets.size(), false);
    auto readEntry = [&](uint32_t number, int parent) -> bool {
        const bool isRoot = parent < 0; // the root's name is not used
        BinaryReader in(bytes, NumberFormat::LITTLEENDIAN);
        const uint64_t at = m_dirOffsets[number];
        CompoundEntry e;
        e.parent = parent;
        e.offset = at;
        uint16_t nameBytes = 0;
        in.Seek(at + 0x40);
        in.Read(nameBytes);
        in.Read(e.type);
        in.Seek(at + AT_CLASS_ID);
        in.ReadBytes(e.meta.classId.data(), e.meta.classId.size());
        in.Read(e.meta.stateBits);
        in.Read(e.meta.created);
        in.Read(e.meta.modified);
        if (!in.Ok())
            return false;
        if (!isRoot) {
            if (nameBytes > 64 || nameBytes % 2 != 0)
                return false;
            std::u16string name;
            in.Seek(at);
            for (uint16_t i = 0; i + 2 < nameBytes; i += 2) {
                uint16_t u = 0;
                in.Read(u);
                name.push_back(char16_t(u));
            }
            e.name = ElementName::FromUtf16(name);
            m_index.emplace(std::make_pair(parent, e.name), int(m_entries.size()));
        }
        m_entries.push_back(std::move(e));
        return true;
    };
    auto link = [&](uint32_t number, size_t field) {
        uint32_t v = NO_ENTRY;
        BinaryReader in(bytes, NumberFormat::LITTLEENDIAN);
        in.Seek(m_dirOffsets[number] + field);
        in.Read(v);
        return v;
    };

    seen[0] = true;
    readEntry(0, -1);
    // Pending sibling-tree nodes: (entry number, index of the owning storage).
    std::vector<std::pair<uint32_t, int>> pending{{link(0, 0x4C), 0}};
    while (!pending.empty()) {
        const auto [number, parent] = pending.back();
        pending.pop_back();
        if (number == NO_ENTRY)
            continue;
        if (number >= m_dirOffsets.size() || seen[number]) {
            m_complete = false;
            continue;
        }
        seen[number] = true;
        const uint8_t type = bytes[m_dirOffsets[number] + 0x42];
        if ((type != TYPE_STORAGE && type != TYPE_STREAM) || !readEntry(number, parent)) {
            m_complete = false;
            continue;
        }
        const int self = int(m_entries.size() - 1);
        pending.emplace_back(link(number, 0x44), parent);
        pending.emplace_back(link(number, 0x48), parent);
        if (type == TYPE_STORAGE)
            pending.emplace_back(link(number, 0x4C), self);
    }
#ifdef QK_ENABLE_ASSERTS
    for (size_t i = 0; i < m_entries.size(); ++i)
        QK_ASSERT(m_entries[i].parent < int(i), "CompoundDirectory::walk",
                  "a storage is listed before everything below it (2)");
    QK_ASSERT(m_entries.size() <= m_dirOffsets.size(), "CompoundDirectory::walk",
              "each directory entry is listed at most once (1)");
#endif
}

int CompoundDirectory::Find(int parent, std::string_view name) const
{
    const auto it = m_index.find(std::make_pair(parent, String(name)));
    return it == m_index.end() ? -1 : it->second;
}

void CompoundDirectory::Patch(std::vector<uint8_t>& bytes, uint64_t offset,
                              const StorageEntryMeta& meta)
{
    if (offset + ENTRY_SIZE > bytes.size())
        return;
    uint8_t* e = bytes.data() + offset;
    std::copy(meta.classId.begin(), meta.classId.end(), e + AT_CLASS_ID);
    Put32(e + AT_STATE, meta.stateBits);
    Put64(e + AT_CREATED, meta.created);
    Put64(e + AT_MODIFIED, meta.modified);
}

} // namespace qk
