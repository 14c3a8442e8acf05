// HelpKeywordList: the sorted keyword list.
//
// Invariant: m_keywords is strictly ascending under compare() of the upper-
// case texts, so every text has at most one entry and binary search works.
#include "help/base/HelpKeywordList.h"

#include "help/base/HelpTextTools.h"

#include <algorithm>

namespace qk {

HelpKeywordList::HelpKeywordList(uint16_t language) : m_intl(language, language) {}

int HelpKeywordList::compare(const String& upperA, const String& upperB) const
{
    // Callers pass upper-case forms, so texts that differ only in case (as far as Upper folds it)
    // compare equal and share one entry.
    return m_intl.Compare(upperA, upperB, 0, CHARSET_SYSTEM);
}

bool HelpKeywordList::SeekEntry(const String& text, uint16_t* pos) const
{
    uint16_t at = 0;
    bool found = false;
    const size_t count = m_keywords.size();
    if (count != 0) {
        const String upper = text.Upper();
        // The last entry is checked first, so texts added in sorted order cost one comparison each
        // and are appended at position count.
        const int last = compare(upper, m_keywords.back()->aText.Upper());
        if (last > 0) {
            at = uint16_t(count);
        } else if (last == 0) {
            at = uint16_t(count - 1);
            found = true;
        } else {
            long low = 0;
            long high = long(count) - 1;
            while (low <= high) {
                const long middle = (low + high) / 2;
                const int c = compare(upper, m_keywords[size_t(middle)]->aText.Upper());
                if (c == 0) {
                    at = uint16_t(middle);
                    found = true;
                    break;
                }
                if (c > 0) {
                    low = middle + 1;
                } else {
                    // At middle 0 nothing lies further left; the loop stops with low still 0, so
                    // the insertion position is the front.
                    if (middle == 0)
                        break;
                    high = middle - 1;
                }
            }
            if (!found)
                at = uint16_t(low);
        }
    }
    if (pos)
        *pos = at;
    return found;
}

const HelpKeyword* HelpKeywordList::FindKeyword(const String& text) const
{
    uint16_t pos = 0;
    // The text is not trimmed here, so " abc " finds nothing even though AddKeyword stored "abc".
    return SeekEntry(text, &pos) ? m_keywords[pos].get() : nullptr;
}

void HelpKeywordList::addId(HelpKeyword& entry, uint32_t id)
{
    // The set is keyed by the entry's address, which stays the same while the unique_ptr moves
    // between vectors during a merge. A repeated id, or an entry that already holds 0xFFFF ids,
    // adds nothing.
    if (entry.aIds.size() < 0xFFFF && m_ids.emplace(&entry, id).second)
        entry.aIds.push_back(id);
}

void HelpKeywordList::AddKeyword(const String& text, uint32_t id)
{
    if (id == 0)
        return;
    String trimmed(text);
    TrimmString(trimmed);
    if (trimmed.empty())
        return;
    uint16_t pos = 0;
    // Found or not, pos ends up indexing the entry for this text: the match, or the new entry
    // inserted at the insertion position.
    if (!SeekEntry(trimmed, &pos)) {
        if (m_keywords.size() >= MAX_KEYWORDS)
            return;
        m_keywords.insert(m_keywords.begin() + pos, std::make_unique<HelpKeyword>(trimmed));
    }
    addId(*m_keywords[pos], id);
}

void HelpKeywordList::AddKeywords(const std::vector<std::pair<String, uint32_t>>& pairs)
{
    struct Item {
        String text, upper;
        uint32_t id;
    };
    std::vector<Item> items;
    for (const auto& [text, id] : pairs) {
        String trimmed(text);
        TrimmString(trimmed);
        if (id != 0 && !trimmed.empty())
            items.push_back({trimmed, trimmed.Upper(), id});
    }
    // Equal texts keep the order they came in: the first names the entry,
    // and the ids follow in order.
    std::stable_sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
        return compare(a.upper, b.upper) < 0;
    });
    // Counts the distinct new texts: only the first of each run of equal upper-case forms, and
    // only when the list lacks it.
    size_t fresh = 0;
    for (size_t i = 0; i < items.size(); ++i)
        fresh += (i == 0 || compare(items[i - 1].upper, items[i].upper) != 0) &&
                 !SeekEntry(items[i].text);
    // When the list would overflow, the pairs are added one at a time, so the same keywords are
    // kept as with repeated AddKeyword calls.
    if (m_keywords.size() + fresh > MAX_KEYWORDS) {
        // Which keywords stay in a full list depends on the order of
        // addition: that order it is.
        for (const auto& [text, id] : pairs)
            AddKeyword(text, id);
        return;
    }
    // Merge the sorted new entries with the sorted list.
    std::vector<std::unique_ptr<HelpKeyword>> merged;
    merged.reserve(m_keywords.size() + fresh);
    size_t old = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Existing entries that sort before the item are moved over first, so the merged list
        // stays ascending.
        while (old < m_keywords.size() &&
               compare(m_keywords[old]->aText.Upper(), items[i].upper) < 0)
            merged.push_back(std::move(m_keywords[old++]));
        // An equal existing entry is moved over and takes the id. An item equal to the previous
        // item makes no new entry and reuses merged.back().
        if (old < m_keywords.size() && compare(m_keywords[old]->aText.Upper(), items[i].upper) == 0)
            merged.push_back(std::move(m_keywords[old++]));
        else if (merged.empty() || compare(merged.back()->aText.Upper(), items[i].upper) != 0)
            merged.push_back(std::make_unique<HelpKeyword>(items[i].text));
        // Whatever branch ran, merged.back() is now the entry whose text equals the item's.
        addId(*merged.back(), items[i].id);
    }
    // The remaining old entries sort after every item.
    while (old < m_keywords.size())
        merged.push_back(std::move(m_keywords[old++]));
    m_keywords = std::move(merged);
}

} // namespace qk
