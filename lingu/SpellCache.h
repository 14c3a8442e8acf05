// SpellCache: the words found correct, by language: 503 hash buckets and a
// usage list of at most 374 entries where new words enter at a mark and
// words in use move to the front.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class SpellCache {
public:
    static constexpr uint16_t BUCKETS = 503;
    static constexpr uint16_t MAX_ENTRIES = 374;
    static constexpr uint16_t HITS_PER_GENERATION = 200;

    SpellCache();
    SpellCache(const SpellCache&) = delete;
    SpellCache& operator=(const SpellCache&) = delete;
    ~SpellCache();

    // True when the word was put in for that language; a hit moves the entry
    // to the front of its bucket chain and of the usage list.
    bool CheckWord(const String& word, uint16_t language);
    // Adds a word (after a missed CheckWord); the least recently used entry is
    // reused when the cache is full.
    void PutWord(const String& word, uint16_t language);
    // Empties the cache.
    void Flush();

    [[nodiscard]] uint16_t GetCount() const { return m_count; }
    // The bucket of a word: h = ((h << 1) ^ signed byte) per byte, 16 bits, mod 503.
    [[nodiscard]] static uint16_t Bucket(std::string_view word);

private:
    struct Entry {
        String word;
        Entry* nextInBucket = nullptr;
        Entry* prev = nullptr; // usage list, towards the front
        Entry* next = nullptr; // usage list, towards the back
        uint16_t language = 0;
        uint16_t useCount = 0;
    };

    void unlink(Entry* e);
    void insertBefore(Entry* e, Entry* before); // before == null: at the back
    void removeFromBucket(Entry* e, uint16_t bucket);
    // Checks invariants 1 and 2 of the source (debug and sanitizer builds).
    void CheckInvariants() const;

    std::unique_ptr<Entry*[]> m_table;             // BUCKETS chains, allocated on first PutWord
    std::vector<std::unique_ptr<Entry>> m_entries; // owns every entry
    Entry* m_first = nullptr;                      // most recently used
    Entry* m_last = nullptr;                       // least recently used
    Entry* m_mark = nullptr;                       // where new entries enter
    uint16_t m_bucket = 0;                         // bucket of the last look-up
    uint16_t m_count = 0;
    uint16_t m_hits = 0;
    uint16_t m_generation = 0;
};

} // namespace qk
