// ZdbFILEKeptRows: the stored bytes of the rows a sorted SELECT took, kept
// while the rows are scanned so that delivering them in sorted order reads
// nothing from the file (ZdbFILETable::RecordBytes / RestoreRecord). Rows are
// kept in blocks of memory up to MAX_BYTES; past that nothing is kept and
// the rows are read by bookmark as before. The blocks (up to RETAIN_BYTES)
// outlive a Reset, so the next sorted read fills memory already in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class ZdbFILEKeptRows {
public:
    static constexpr size_t MAX_BYTES = size_t(256) << 20;
    static constexpr size_t RETAIN_BYTES = size_t(64) << 20;

    // Forgets every row and keeps again (in the blocks it has).
    void Reset();
    // Stops handing out rows (they may have changed) without freeing their
    // memory, which a table may still point at until it moves on.
    void Drop();
    // Keeps `bytes` as record `record`'s; stops keeping (and forgets all)
    // when the bytes are empty or would pass MAX_BYTES.
    void Keep(uint32_t record, std::string_view bytes);
    // Makes the rows findable; call once after the last Keep. `order`, when
    // given, lists the rows (numbered from 0 in keeping order) in the order
    // they will be asked for, so that Find with a position finds them
    // without a search.
    void Finish(const std::vector<uint32_t>* order = nullptr);
    // The bytes kept for `record`; false when there are none. `position`
    // is where the record stands in Finish's order, when known.
    [[nodiscard]] bool Find(uint32_t record, std::string_view& bytes, long position = -1) const;
    [[nodiscard]] bool IsKeeping() const { return m_keeping; }
    // The bytes of its blocks.
    [[nodiscard]] size_t Capacity() const { return m_capacity; }
    void Swap(ZdbFILEKeptRows& other) noexcept;

private:
    // Rows are copied into blocks of at least BLOCK bytes that never move,
    // so keeping a row never copies the rows kept before it.
    static constexpr size_t BLOCK = size_t(1) << 20;
    struct Row {
        uint32_t record;
        uint32_t length;
        const char* bytes; // in one of m_blocks
    };
    struct Block {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0;
    };
    std::vector<Block> m_blocks;
    size_t m_current = 0;       // the block being filled, when there are blocks
    size_t m_capacity = 0;      // bytes of m_blocks
    size_t m_total = 0;         // bytes kept
    std::vector<Row> m_rows;    // ascending record numbers once finished
    std::vector<Row> m_inOrder; // the rows in Finish's order, when given
    bool m_keeping = true;
};

} // namespace qk
