// TopicTable: topics by id plus the URL index.
//
// Invariants: when the URL index exists it holds exactly the table's ids, in
// ascending order of their topics' URLs under the plain byte comparison;
// topics sharing a URL have adjacent ids in it. m_cursor is end() or an
// element of m_topics. Fresh ids come from one process-wide counter that only
// grows.
#include "help/TopicTable.h"

#include <algorithm>
#include <vector>

namespace qk {

namespace {
// Shared by every TopicTable in the process; freshId advances it past ids the calling table
// already holds.
uint32_t g_lastFreshId = 0;
}

uint32_t TopicTable::freshId() const
{
    // Skips 0, which GetCurKey and FindURLTopic answer for "none", and skips every id this table
    // already uses; a wrap to 0 is stepped over as well.
    do
        ++g_lastFreshId;
    while (g_lastFreshId == 0 || m_topics.count(g_lastFreshId));
    return g_lastFreshId;
}

TopicTable::TopicTable(bool withURLIndex) : m_cursor(m_topics.end())
{
    if (withURLIndex)
        m_urlIndex = std::make_unique<IDs>(0, 128);
}

// The copy holds the same Topic pointers. Its cursor starts at its own end(), because an iterator
// into the other map cannot be used with this one.
TopicTable::TopicTable(const TopicTable& other) : m_topics(other.m_topics), m_cursor(m_topics.end())
{
}

TopicTable& TopicTable::operator=(const TopicTable& other)
{
    if (this != &other) {
        m_topics = other.m_topics;
        m_cursor = m_topics.end();
        // This table's own index is dropped too, since its ids belong to the replaced topics.
        m_urlIndex.reset();
    }
    return *this;
}

TopicTable::~TopicTable() = default;

bool TopicTable::Insert(uint32_t id, Topic* topic)
{
    // Insert leaves the URL index alone; AddToURLIndex puts the id in its place there.
    if (m_topics.size() >= MAX_TOPICS || m_topics.count(id))
        return false;
    m_topics.emplace(id, topic);
    return true;
}

Topic* TopicTable::Get(uint32_t id) const
{
    auto it = m_topics.find(id);
    return it == m_topics.end() ? nullptr : it->second;
}

Topic* TopicTable::RemoveKey(uint32_t id)
{
    auto it = m_topics.find(id);
    if (it == m_topics.end())
        return nullptr;
    Topic* t = it->second;
    // The cursor goes to end() before the erase, because erasing the element would leave the
    // cursor on a dead iterator.
    if (m_cursor == it)
        m_cursor = m_topics.end();
    m_topics.erase(it);
    return t;
}

Topic* TopicTable::First()
{
    m_cursor = m_topics.begin();
    return GetCurObject();
}

Topic* TopicTable::Next()
{
    // Next at end() stays there and answers null.
    if (m_cursor != m_topics.end())
        ++m_cursor;
    return GetCurObject();
}

Topic* TopicTable::Seek(uint32_t id)
{
    auto it = m_topics.find(id);
    if (it == m_topics.end())
        return nullptr;
    m_cursor = it;
    return it->second;
}

Topic* TopicTable::GetCurObject() const
{
    return m_cursor == m_topics.end() ? nullptr : m_cursor->second;
}

uint32_t TopicTable::GetCurKey() const
{
    return m_cursor == m_topics.end() ? 0 : m_cursor->first;
}

uint16_t TopicTable::FindURLIndex(const String& url, uint16_t& pos) const
{
    pos = 0;
    if (!m_urlIndex || m_urlIndex->Count() == 0)
        return NOT_FOUND;
    long low = 0;
    long high = long(m_urlIndex->Count()) - 1;
    while (low <= high) {
        const long middle = (low + high) / 2;
        const Topic* t = Get((*m_urlIndex)[uint16_t(middle)]);
        // An id with no topic compares as less than any URL, so the search goes on to the right of
        // it.
        const int cmp = t ? t->aURL.compare(url) : -1;
        if (cmp == 0) {
            pos = uint16_t(middle);
            return pos;
        }
        if (cmp < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // low is the insertion position: with "a", "c" and a search for "b", middle 0 gives low 1,
    // middle 1 gives high 0, and pos becomes 1.
    pos = uint16_t(std::min<size_t>(size_t(low), m_topics.size()));
    return NOT_FOUND;
}

void TopicTable::AddToURLIndex(const Topic* topic)
{
    if (!m_urlIndex || !topic)
        return;
    uint16_t pos = 0;
    FindURLIndex(topic->aURL, pos);
    // For a URL already present, pos is the match, so the new id goes in front of it and equal
    // URLs stay adjacent.
    pos = std::min<uint16_t>(pos, m_urlIndex->Count());
    m_urlIndex->Insert(topic->nId, pos);
}

uint32_t TopicTable::FindURLTopic(const String& url)
{
    // A table without index (after Clear, or a copy) cannot answer by URL.
    if (!m_urlIndex)
        return 0;
    // The cursor is put back by key after the lookup, or set to end() when it was at end().
    const uint32_t cursorKey = GetCurKey();
    const bool hadCursor = GetCurObject() != nullptr;
    uint16_t pos = 0;
    uint32_t id = 0;
    if (FindURLIndex(url, pos) != NOT_FOUND) {
        id = (*m_urlIndex)[pos];
    } else if (m_topics.size() < MAX_TOPICS) {
        // The new topic goes at the insertion position FindURLIndex just gave, which keeps the
        // index ordered without a rebuild.
        id = freshId();
        Insert(id, new Topic(url, id, 0));
        m_urlIndex->Insert(id, pos);
    }
    if (hadCursor)
        Seek(cursorKey);
    else
        m_cursor = m_topics.end();
    return id;
}

void TopicTable::AddURLTopics(const std::vector<String>& urls)
{
    if (!m_urlIndex)
        return;
    // One sort at the end instead of one insertion into the ordered index
    // per new URL, which moves the whole index each time.
    std::vector<const String*> fresh;
    // A URL counts as new only when the index lacks it. The pointers refer into `urls`, which
    // stays alive for the whole call.
    for (const String& url : urls) {
        uint16_t pos = 0;
        if (FindURLIndex(url, pos) == NOT_FOUND)
            fresh.push_back(&url);
    }
    std::sort(fresh.begin(), fresh.end(), [](const String* a, const String* b) { return *a < *b; });
    // After the sort, equal URLs are adjacent, so unique leaves one topic per distinct new URL.
    fresh.erase(std::unique(fresh.begin(), fresh.end(),
                            [](const String* a, const String* b) { return *a == *b; }),
                fresh.end());
    if (fresh.empty())
        return;
    for (const String* url : fresh) {
        // Once the table is full, the remaining URLs get no topic.
        if (m_topics.size() >= MAX_TOPICS)
            break;
        const uint32_t id = freshId();
        Insert(id, new Topic(*url, id, 0));
    }
    // The rebuild places the new ids among the old ones in a single sort.
    RebuildURLIndex();
}

bool TopicTable::IsURLIndexValid() const
{
    // The same count, an existing topic for every id, ascending URLs and no repeated id together
    // mean the index holds exactly the table's ids.
    if (!m_urlIndex || m_urlIndex->Count() != m_topics.size())
        return false;
    std::vector<uint32_t> seen;
    seen.reserve(m_topics.size());
    const String* prev = nullptr;
    for (uint32_t id : m_urlIndex->Values()) {
        const Topic* t = Get(id);
        if (!t || (prev && prev->compare(t->aURL) > 0))
            return false;
        prev = &t->aURL;
        seen.push_back(id);
    }
    std::sort(seen.begin(), seen.end());
    return std::adjacent_find(seen.begin(), seen.end()) == seen.end();
}

void TopicTable::RebuildURLIndex()
{
    std::vector<uint32_t> ids;
    ids.reserve(m_topics.size());
    for (const auto& [id, topic] : m_topics)
        ids.push_back(id);
    // The ids come from the map in ascending order, so the stable sort keeps topics with equal
    // URLs in ascending id order. Get never answers null here, because every id is taken from
    // m_topics.
    std::stable_sort(ids.begin(), ids.end(),
                     [this](uint32_t a, uint32_t b) { return Get(a)->aURL < Get(b)->aURL; });
    auto index = std::make_unique<IDs>(0, 128);
    index->TakeOver(std::move(ids));
    m_urlIndex = std::move(index);
}

void TopicTable::Remove(Topic* topic)
{
    if (!topic)
        return;
    if (m_urlIndex) {
        const auto& v = m_urlIndex->Values();
        // The index is ordered by URL, not by id, so the id is found by a linear search.
        auto it = std::find(v.begin(), v.end(), topic->nId);
        if (it != v.end())
            m_urlIndex->Remove(uint16_t(it - v.begin()));
    }
    // The entry is removed by the topic's nId, so it is found only when the topic was inserted
    // under that same id.
    RemoveKey(topic->nId);
}

void TopicTable::Clear()
{
    m_topics.clear();
    m_cursor = m_topics.end();
    m_urlIndex.reset();
}

void TopicTable::Reset()
{
    for (auto& [id, topic] : m_topics)
        delete topic;
    Clear();
}

} // namespace qk
