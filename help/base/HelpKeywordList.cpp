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
    return m_intl.Compare(upperA, upperB, 0, CHARSET_SYSTEM);
}

bool HelpKeywordList::SeekEntry(const String& text, uint16_t* pos) const
{
    uint16_t at = 0;
    bool found = false;
    const size_t count = m_keywords.size();
    if (count != 0) {
        const String upper = text.Upper();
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
    return SeekEntry(text, &pos) ? m_keywords[pos].get() : nullptr;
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
    if (!SeekEntry(trimmed, &pos)) {
        if (m_keywords.size() >= MAX_KEYWORDS)
            return;
        m_keywords.insert(m_keywords.begin() + pos, std::make_unique<HelpKeyword>(trimmed));
    }
    auto& ids = m_keywords[pos]->aIds;
    if (std::find(ids.begin(), ids.end(), id) == ids.end() && ids.size() < 0xFFFF)
        ids.push_back(id);
}

} // namespace qk
