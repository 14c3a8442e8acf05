// ZdbFILEKeptRows: the stored bytes of the rows a sorted SELECT took, kept
// while the rows are scanned so that delivering them in sorted order reads
// nothing from the file (ZdbFILETable::RecordBytes / RestoreRecord). Rows are
// kept in one block of memory up to MAX_BYTES; past that nothing is kept and
// the rows are read by bookmark as before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class ZdbFILEKeptRows {
public:
    static constexpr size_t MAX_BYTES = size_t(256) << 20;

    // Forgets every row and keeps again.
    void Reset();
    // Keeps `bytes` as record `record`'s; stops keeping (and forgets all)
    // when the bytes are empty or would pass MAX_BYTES.
    void Keep(uint32_t record, std::string_view bytes);
    // Makes the rows findable; call once after the last Keep.
    void Finish();
    // The bytes kept for `record`; nullopt-like false when there are none.
    [[nodiscard]] bool Find(uint32_t record, std::string_view& bytes) const;
    [[nodiscard]] bool IsKeeping() const { return m_keeping; }

private:
    struct Row {
        uint32_t record;
        uint32_t length;
        size_t offset; // in m_bytes
    };
    std::string m_bytes;
    std::vector<Row> m_rows; // ascending record numbers once finished
    bool m_keeping = true;
};

} // namespace qk
