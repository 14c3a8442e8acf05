// ZdbFILESortIndex: collects one key entry per matching row for ORDER BY
// (up to ten keys, numbers as doubles, texts by collation, each ascending or
// descending), sorts them in memory and hands out the record numbers.
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class International;
class ZdbKeySet;

inline constexpr int ZDB_MAX_SORT_KEYS = 10;
// Most rows a sorted read takes.
inline constexpr uint32_t ZDB_SORT_CAPACITY = 0x20000;

enum ZdbKeyType : int32_t {
    ZDB_KEY_NONE = 0, // this key and all after it are ignored
    ZDB_KEY_NUMBER = 1,
    ZDB_KEY_TEXT = 2,
};

// One row's entry: its record number and its key values.
struct ZdbFILEKeyValue {
    struct Key {
        double number = 0; // number keys; NULL = lowest double
        String text;       // text keys; NULL = ""
    };
    uint32_t record = 0;
    std::vector<Key> keys; // one per used key
};

class ZdbFILESortIndex {
public:
    ZdbFILESortIndex(const std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS>& types,
                     const std::array<uint8_t, ZDB_MAX_SORT_KEYS>& directions, uint32_t capacity,
                     CharSet charSet);
    ~ZdbFILESortIndex();

    // False (entry untouched) when the index is full.
    bool AddKeyValue(std::unique_ptr<ZdbFILEKeyValue>& entry);
    // Sorts and keeps only the record numbers.
    void Freeze();
    // Record number n (from 1) once frozen, or in collecting order when
    // the first key type is 0; otherwise 0.
    [[nodiscard]] uint32_t GetValue(uint32_t n) const;
    // Sorts and returns the record numbers as a complete key set.
    std::unique_ptr<ZdbKeySet> CreateKeySet();

    [[nodiscard]] uint32_t Count() const { return m_count; }
    [[nodiscard]] uint32_t Capacity() const { return m_capacity; }

private:
    void Sort();
    // <0, 0, >0 by the keys.
    [[nodiscard]] int Compare(const ZdbFILEKeyValue& a, const ZdbFILEKeyValue& b) const;

    uint32_t m_capacity;
    uint32_t m_count = 0;
    std::vector<std::unique_ptr<ZdbFILEKeyValue>> m_entries;
    std::vector<uint32_t> m_records; // after freezing
    bool m_frozen = false;
    CharSet m_charSet;
    std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS> m_types;
    std::array<uint8_t, ZDB_MAX_SORT_KEYS> m_directions; // 1 ascending, 0 descending
    std::unique_ptr<International> m_international;
};

} // namespace qk
