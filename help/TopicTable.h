// TopicTable: the topics of a help document by id, with an optional URL index
// (the ids ordered by topic URL) for lookups by URL.
//
// Ownership: the table does not own its topics; whoever fills it deletes them
// with Reset(). A copy shares the topics and has no URL index.
#pragma once

#include "help/IDs.h"
#include "help/Topic.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qk {

class QK_EXPORT TopicTable {
public:
    static constexpr uint16_t NOT_FOUND = 0xFFFF;
    static constexpr size_t MAX_TOPICS = 0xFFFF;

    explicit TopicTable(bool withURLIndex);
    TopicTable(const TopicTable& other);
    TopicTable& operator=(const TopicTable& other);
    ~TopicTable();

    // --- keyed table ---------------------------------------------------------
    // False when the id is present or the table is full.
    bool Insert(uint32_t id, Topic* topic);
    [[nodiscard]] Topic* Get(uint32_t id) const;
    [[nodiscard]] bool IsKeyValid(uint32_t id) const { return m_topics.count(id) != 0; }
    [[nodiscard]] size_t Count() const { return m_topics.size(); }
    // Takes the entry out (the topic is not deleted); null when absent.
    Topic* RemoveKey(uint32_t id);
    // Cursor: ascending id order. First/Next/Seek answer the topic there or null.
    Topic* First();
    Topic* Next();
    Topic* Seek(uint32_t id);
    [[nodiscard]] Topic* GetCurObject() const;
    [[nodiscard]] uint32_t GetCurKey() const;
    [[nodiscard]] const std::map<uint32_t, Topic*>& Entries() const { return m_topics; }

    // --- URL index -----------------------------------------------------------
    [[nodiscard]] bool HasURLIndex() const { return m_urlIndex != nullptr; }
    [[nodiscard]] const IDs* GetURLIndex() const { return m_urlIndex.get(); }
    // Replaces the URL index (null removes it).
    void SetURLIndex(std::unique_ptr<IDs> index) { m_urlIndex = std::move(index); }
    // Position of `url` in the index, or NOT_FOUND; `pos` receives the
    // position or the insertion position.
    uint16_t FindURLIndex(const String& url, uint16_t& pos) const;
    // Inserts the topic's id at its ordered place; call together with Insert.
    void AddToURLIndex(const Topic* topic);
    // The id of the topic with exactly this URL; an unknown URL gets a new
    // topic (flag 0) with a fresh id, owned by the table's filler like the
    // rest. 0 only when the table has no URL index or is full.
    uint32_t FindURLTopic(const String& url);
    // FindURLTopic's new topics for every URL of `urls` the index lacks, made
    // at once (one index sort): for long lists of URLs read from a file.
    void AddURLTopics(const std::vector<String>& urls);
    // Whether the index holds exactly the table's ids in URL order.
    [[nodiscard]] bool IsURLIndexValid() const;
    // A new index built from the table's topics.
    void RebuildURLIndex();

    // Takes the topic out of the index and the table; the topic is not deleted.
    void Remove(Topic* topic);
    // Removes all entries and the URL index.
    void Clear();
    // Deletes every topic, then Clear().
    void Reset();
    [[nodiscard]] bool DbgHasIndexError() const { return false; }

private:
    // An id no topic of the table has, from the process-wide counter.
    [[nodiscard]] uint32_t freshId() const;

    std::map<uint32_t, Topic*> m_topics;
    std::map<uint32_t, Topic*>::const_iterator m_cursor;
    std::unique_ptr<IDs> m_urlIndex;
};

} // namespace qk
