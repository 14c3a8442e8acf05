// TopicHistory: back/forward list.
//
// Invariant: nCurrent <= m_list.size(); nCurrent == 0 only when the list is
// empty (after Insert) or after DeleteFromCurrent emptied it.
#include "help/TopicHistory.h"

#include "platform/tools/Assert.h"

namespace qk {

void TopicHistory::Insert(std::unique_ptr<TopicHistoryInfo> info)
{
    // The 16-bit position caps the history; the oldest entry makes room.
    m_list.resize(nCurrent);
    if (m_list.size() >= 0xFFFF) {
        m_list.erase(m_list.begin());
        --nCurrent;
    }
    m_list.push_back(std::move(info));
    nCurrent = uint16_t(m_list.size());
    QK_ASSERT(nCurrent == m_list.size(), "TopicHistory::Insert", "the new entry is current");
}

void TopicHistory::DeleteFromCurrent(bool includingCurrent)
{
    if (includingCurrent) {
        if (nCurrent > 0)
            --nCurrent;
    } else {
        nCurrent = 0;
    }
    m_list.resize(nCurrent);
    QK_ASSERT(nCurrent == m_list.size(), "TopicHistory::DeleteFromCurrent",
              "nothing is left after the current entry");
}

TopicHistoryInfo* TopicHistory::GoBack()
{
    if (!CanGoBack())
        return nullptr;
    --nCurrent;
    return GetCurrent();
}

TopicHistoryInfo* TopicHistory::GoForward()
{
    if (!CanGoForward())
        return nullptr;
    ++nCurrent;
    return GetCurrent();
}

} // namespace qk
