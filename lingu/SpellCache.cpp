// SpellCache: invariants
//   1. Every entry is in exactly one bucket chain (the bucket of its word) and
//      once in the usage list m_first .. m_last; m_count counts them.
//   2. m_mark is null only when the list is empty.
//   3. PutWord computes its word's bucket itself, so an insertion without a
//      preceding CheckWord of the same word cannot land in a wrong chain.
#include "lingu/SpellCache.h"

#include "platform/tools/Assert.h"

namespace qk {

SpellCache::SpellCache() = default;
SpellCache::~SpellCache() = default;

// Each byte shifts the hash left and XORs in the byte as a signed value, so bytes above 0x7F
// spread into the high bits, and the cast keeps 16 bits. Example "ab": (0 << 1) ^ 97 = 97, then
// (97 << 1) ^ 98 = 194 ^ 98 = 160, and 160 % 503 = 160.
uint16_t SpellCache::Bucket(std::string_view word)
{
    uint16_t h = 0;
    for (char c : word)
        h = static_cast<uint16_t>((h << 1) ^ static_cast<int>(static_cast<signed char>(c)));
    return h % BUCKETS;
}

// Repairs the neighbours or, at either end, m_first or m_last, then clears both links so a
// following insertBefore starts from a detached entry.
void SpellCache::unlink(Entry* e)
{
    (e->prev ? e->prev->next : m_first) = e->next;
    (e->next ? e->next->prev : m_last) = e->prev;
    e->prev = e->next = nullptr;
}

// The entry must not be in the list. With an empty list, m_first and m_last both become the entry.
void SpellCache::insertBefore(Entry* e, Entry* before)
{
    e->next = before;
    e->prev = before ? before->prev : m_last;
    (e->prev ? e->prev->next : m_first) = e;
    (before ? before->prev : m_last) = e;
}

void SpellCache::removeFromBucket(Entry* e, uint16_t bucket)
{
    // Walking a pointer to the link unlinks a chain head the same way as a middle entry; an entry
    // not in this chain leaves the chain unchanged.
    for (Entry** p = &m_table[bucket]; *p; p = &(*p)->nextInBucket) {
        if (*p == e) {
            *p = e->nextInBucket;
            e->nextInBucket = nullptr;
            return;
        }
    }
}

bool SpellCache::CheckWord(const String& word, uint16_t language)
{
    // Before the first PutWord there is no table, so every word is a miss.
    if (!m_table)
        return false;
    m_bucket = Bucket(word);
    Entry* e = m_table[m_bucket];
    while (e && !(e->language == language && e->word == word))
        e = e->nextInBucket;
    if (!e)
        return false;
    // The hit moves to the head of its chain, so a repeated look-up of the same word stops at the
    // first step.
    removeFromBucket(e, m_bucket);
    e->nextInBucket = m_table[m_bucket];
    m_table[m_bucket] = e;
    if (e == m_first) {
        ++e->useCount;
        return true;
    }
    bool newGeneration = false;
    // Because of the short-circuit, m_hits counts only hits on entries whose useCount is at most
    // the generation. The 201st such hit starts a new generation and sends the mark back to the
    // front.
    if (e->useCount <= m_generation && ++m_hits > HITS_PER_GENERATION) {
        ++m_generation;
        m_hits = 0;
        m_mark = m_first;
        newGeneration = true;
    }
    // Moving the mark entry to the front would leave the mark at the front, so the mark steps to
    // the next entry. At the end of the list, a new generation starts instead.
    if (!newGeneration && e == m_mark) {
        m_mark = e->next;
        if (!m_mark) {
            ++m_generation;
            m_hits = 0;
            m_mark = m_first;
        }
    }
    unlink(e);
    insertBefore(e, m_first);
    ++e->useCount;
    return true;
}

void SpellCache::PutWord(const String& word, uint16_t language)
{
    if (!m_table)
        m_table = std::make_unique<Entry*[]>(BUCKETS);
    Entry* e;
    if (m_count < MAX_ENTRIES) {
        m_entries.push_back(std::make_unique<Entry>());
        e = m_entries.back().get();
        const bool wasEmpty = m_first == nullptr;
        insertBefore(e, m_first);
        if (wasEmpty)
            m_mark = e;
        ++m_count;
    } else {
        e = m_last;
        // A full cache reuses the least recently used entry. Its old bucket comes from the old
        // word, before that word is overwritten.
        removeFromBucket(e, Bucket(e->word));
    }
    e->word = word;
    e->language = language;
    e->useCount = 0;
    m_bucket = Bucket(word);
    e->nextInBucket = m_table[m_bucket];
    m_table[m_bucket] = e;
    // The entry goes just before the mark unless it is already there, then becomes the mark, so
    // each new word enters ahead of the previous new one.
    if (e != m_mark && e->next != m_mark) {
        unlink(e);
        insertBefore(e, m_mark);
    }
    m_mark = e;
    CheckInvariants();
}

void SpellCache::CheckInvariants() const
{
#ifdef QK_ENABLE_ASSERTS
    size_t listed = 0, chained = 0;
    for (const Entry* e = m_first; e; e = e->next) {
        ++listed;
        QK_ASSERT(e->next ? e->next->prev == e : m_last == e, "SpellCache",
                  "the usage list is linked both ways (1)");
    }
    for (uint16_t b = 0; m_table && b < BUCKETS; ++b)
        for (const Entry* e = m_table[b]; e; e = e->nextInBucket) {
            ++chained;
            QK_ASSERT(Bucket(e->word) == b, "SpellCache", "an entry is in its word's bucket (1)");
        }
    QK_ASSERT(listed == m_count && chained == m_count, "SpellCache",
              "every entry is listed and chained once (1)");
    QK_ASSERT((m_mark == nullptr) == (m_first == nullptr), "SpellCache",
              "the mark is null only when the list is empty (2)");
#endif
}

void SpellCache::Flush()
{
    // Before the first PutWord there is nothing to free. Afterwards the table is dropped too, so
    // CheckWord misses until PutWord allocates it again.
    if (!m_table)
        return;
    m_entries.clear();
    m_table.reset();
    m_first = m_last = m_mark = nullptr;
    m_bucket = m_count = m_hits = m_generation = 0;
}

} // namespace qk
