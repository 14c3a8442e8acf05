// ZdbFILESortIndex: collects one key entry per matching row for ORDER BY
// (up to ten keys, numbers as doubles, texts by the engine's collation, each
// ascending or descending), sorts them in memory and hands out the record
// numbers. Text keys are collation sort keys (ZdbCollator::SortKey), made
// once per row; a text key column takes keys of printable ASCII texts made
// without the collator (ZdbCollator::AsciiSortKey) until its first other
// text, whose arrival turns the keys taken so far into collation keys.
//
// Each entry's keys are stored as one string of bytes whose byte order is
// the ORDER BY order (layout below), all entries in one block of memory, so
// collecting allocates nothing per row and the sort compares the first 16
// bytes of two entries as two integers, and the rest (rarely) with memcmp.
// Restart keeps that memory for the next sorted read.
//
// Entry layout, key after key:
//   number key: 8 bytes, the double's bits made to sort as unsigned
//               big-endian (negative numbers inverted, others with the sign
//               bit set; -0 as 0);
//   text key:   the sort key's bytes (a 0 among them stored as 1 unless
//               the key is last and ascending), then a 0 byte;
//   descending keys have every byte inverted (so the 0 ends as 0xFF).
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

class AsciiCollation;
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
    // The keys an entry has (the used key types) and the type of key i.
    [[nodiscard]] size_t KeyCount() const { return m_keyCount; }
    [[nodiscard]] ZdbKeyType KeyType(size_t i) const { return m_types[i]; }

    // False (entry untouched) when the index is full.
    bool AddKeyValue(std::unique_ptr<ZdbFILEKeyValue>& entry);
    // The same from an entry the caller keeps (and may reuse for the next
    // row): its record and keys are copied.
    bool AddKeyValue(const ZdbFILEKeyValue& entry);

    // An entry made key by key from the row's values: StartEntry (false
    // when the index is full), then AddNumber or AddText for each of the
    // KeyCount() keys in order, then FinishEntry; CancelEntry forgets an
    // entry started and not finished.
    bool StartEntry(uint32_t record);
    // Number key: NULL as the lowest double.
    void AddNumber(double value);
    // Text key of `text` as held in the index's character set; NULL as "".
    void AddText(std::string_view text);
    void FinishEntry();
    void CancelEntry();

    // Sorts and keeps only the record numbers.
    void Freeze();
    // Record number n (from 1) once frozen, or in collecting order when
    // the first key type is 0; otherwise 0.
    [[nodiscard]] uint32_t GetValue(uint32_t n) const;
    // Once frozen: the entries (numbered from 0 in adding order) in the
    // sorted order.
    [[nodiscard]] const std::vector<uint32_t>& SortedEntries() const { return m_order; }
    // Sorts and returns the record numbers as a complete key set.
    std::unique_ptr<ZdbKeySet> CreateKeySet();

    [[nodiscard]] uint32_t Count() const { return m_count; }
    [[nodiscard]] uint32_t Capacity() const { return m_capacity; }
    // The set the text keys were made from.
    [[nodiscard]] CharSet GetCharSet() const { return m_charSet; }

private:
    void Sort();
    // Appends key i's encoded bytes for a number, or for the sort key
    // `key` (ASCII or collation as column i takes them now).
    void PutNumber(size_t i, double value);
    void PutKeyText(size_t i, std::string_view key);
    // Ends text key i, whose bytes start at `at`: its 0 byte, and every byte
    // inverted when it is descending.
    void EndKeyText(size_t i, size_t at);
    // Key i of a NULL: the lowest number, or the empty text.
    void PutNull(size_t i);
    // Turns the ASCII keys of text key i into collation keys (those of the
    // entry being made too).
    void LeaveAsciiKeys(size_t i);
    // Where the next key of the bytes `bytes` from `at` ends (past its
    // last byte) when it is key i.
    [[nodiscard]] size_t KeyEnd(std::string_view bytes, size_t at, size_t i) const;

    uint32_t m_capacity;
    uint32_t m_count = 0;
    size_t m_keyCount = 0;           // keys per entry (the used key types)
    size_t m_nextKey = 0;            // the next key of the entry being made
    bool m_making = false;           // an entry is started and not finished
    std::vector<uint32_t> m_records; // entry e's record; sorted once frozen
    std::string m_keys;              // every entry's key bytes, one after another
    std::vector<size_t> m_keyAt;     // where entry e's bytes start; one more at the end
    std::vector<uint32_t> m_order;   // the sorted entry numbers once frozen
    // What the sort moves: an entry's first 16 key bytes (zero-padded) as
    // two big-endian numbers, and its number.
    struct Item {
        uint64_t high;
        uint64_t low;
        uint32_t entry;
    };
    // Fewer entries than this (in all, or equal in their first 8 bytes)
    // are sorted by comparison alone.
    static constexpr uint32_t RADIX_MIN = 256;
    // Sorts [begin, end) by their first (`low` false) or second 8 bytes,
    // keeping the order of equal ones; `spare` has room for as many items.
    static void RadixSort(Item* begin, Item* end, Item* spare, bool low);
    std::vector<Item> m_items;      // kept for the next sort
    std::vector<Item> m_itemsSpare; // kept for the next sort
    std::vector<uint32_t> m_sorted; // kept for the next sort
    std::string m_scratch;          // a key being made
    std::array<bool, ZDB_MAX_SORT_KEYS> m_asciiKeys{};
    const AsciiCollation* m_ascii = nullptr; // ZdbCollator::AsciiOrder() at Restart
    bool m_frozen = false;
    CharSet m_charSet;
    std::array<ZdbKeyType, ZDB_MAX_SORT_KEYS> m_types;
    std::array<uint8_t, ZDB_MAX_SORT_KEYS> m_directions; // 1 ascending, 0 descending
};

} // namespace qk
