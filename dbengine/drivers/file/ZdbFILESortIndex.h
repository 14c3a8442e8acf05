// ZdbFILESortIndex: collects one key entry per matching row for ORDER BY
// (up to ten keys, numbers as doubles, texts by the engine's collation, each
// ascending or descending), sorts them in memory and hands out the record
// numbers. Text keys are collation sort keys (ZdbCollator::SortKey), made
// once per row, so the sort compares bytes; a text key column takes keys of
// printable ASCII texts made without the collator (ZdbCollator::AsciiSortKey)
// until its first other text, whose arrival turns the keys taken so far
// into collation keys. The entries are stored flat (one array of records,
// one of keys, one block of key texts), so collecting allocates nothing per
// row and the sort moves only entry numbers; Restart keeps that memory for
// the next sorted read.
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/String.h"

#include <string>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qk {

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
        double number = 0;  // number keys; NULL = lowest double
        std::string text;   // text keys: the collation sort key; NULL as ""
        bool ascii = false; // text is an ZdbCollator::AsciiSortKey key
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

    // Empties the index for another sorted read, keeping its memory.
    void Restart(const std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS>& types,
                 const std::array<uint8_t, ZDB_MAX_SORT_KEYS>& directions, uint32_t capacity,
                 CharSet charSet);
    // True while text key i takes ASCII keys (Key::ascii); once false, only
    // collation keys.
    [[nodiscard]] bool TakesAsciiKeys(size_t i) const { return m_asciiKeys[i]; }

    // False (entry untouched) when the index is full.
    bool AddKeyValue(std::unique_ptr<ZdbFILEKeyValue>& entry);
    // The same from an entry the caller keeps (and may reuse for the next
    // row): its record and keys are copied.
    bool AddKeyValue(const ZdbFILEKeyValue& entry);
    // Sorts and keeps only the record numbers.
    void Freeze();
    // Record number n (from 1) once frozen, or in collecting order when
    // the first key type is 0; otherwise 0.
    [[nodiscard]] uint32_t GetValue(uint32_t n) const;
    // Sorts and returns the record numbers as a complete key set.
    std::unique_ptr<ZdbKeySet> CreateKeySet();

    [[nodiscard]] uint32_t Count() const { return m_count; }
    [[nodiscard]] uint32_t Capacity() const { return m_capacity; }
    // The set the text keys were made from.
    [[nodiscard]] CharSet GetCharSet() const { return m_charSet; }

private:
    void Sort();
    // <0, 0, >0 by the keys of entries a and b.
    [[nodiscard]] int Compare(uint32_t a, uint32_t b) const;

    // Entry e's key i: its number, or its text as a range of m_texts.
    // A text key's first 8 bytes are also held as a number (big-endian,
    // zero-padded): two keys whose prefixes differ compare as the prefixes
    // do, without reading their texts.
    struct StoredKey {
        double number = 0;
        uint64_t prefix = 0;
        uint64_t textAt = 0;
        uint32_t textLength = 0;
    };
    // Turns the ASCII keys of text key i into collation keys.
    void LeaveAsciiKeys(size_t i);
    // Stores `text` as `key`'s text at the end of m_texts.
    void StoreText(StoredKey& key, std::string_view text);

    uint32_t m_capacity;
    uint32_t m_count = 0;
    size_t m_keyCount = 0;           // keys per entry (the used key types)
    std::vector<uint32_t> m_records; // entry e's record; sorted once frozen
    std::vector<StoredKey> m_keys;   // m_keyCount per entry while collecting
    std::string m_texts;             // the text keys' bytes, one after another
    std::vector<uint32_t> m_order;   // the sort's entry numbers
    std::array<bool, ZDB_MAX_SORT_KEYS> m_asciiKeys{};
    bool m_frozen = false;
    CharSet m_charSet;
    std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS> m_types;
    std::array<uint8_t, ZDB_MAX_SORT_KEYS> m_directions; // 1 ascending, 0 descending
};

} // namespace qk
