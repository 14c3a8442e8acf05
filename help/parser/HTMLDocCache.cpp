// HTMLDocCache: most-recently-used list of page records.
//
// Invariant: with nCapacity != 0, at most nCapacity records after each insert.
#include "help/parser/HTMLDocCache.h"

#include "platform/tools/Assert.h"

#include <algorithm>

namespace qk {

HTMLCacheInfo* HTMLDocCache::CreateCacheInfo(const String& url)
{
    // The new record goes to the front without checking for an existing one with the same URL.
    // With capacity 2 and records [A,B], creating C gives [C,A,B], and the resize then drops B.
    m_infos.insert(m_infos.begin(), std::make_unique<HTMLCacheInfo>(url));
    if (nCapacity != 0 && m_infos.size() > nCapacity)
        m_infos.resize(nCapacity);
    QK_ASSERT(nCapacity == 0 || m_infos.size() <= nCapacity, "HTMLDocCache::CreateCacheInfo",
              "at most nCapacity records");
    return m_infos.front().get();
}

HTMLCacheInfo* HTMLDocCache::FindCacheInfo(const String& url)
{
    auto it =
        std::find_if(m_infos.begin(), m_infos.end(), [&](const auto& i) { return i->aURL == url; });
    if (it == m_infos.end())
        return nullptr;
    // Only the found record moves to the front, and the others keep their order: [A,B,C] looking
    // up C gives [C,A,B]. Without a capacity the order is left alone.
    if (nCapacity != 0 && it != m_infos.begin())
        std::rotate(m_infos.begin(), it, it + 1);
    return nCapacity != 0 ? m_infos.front().get() : it->get();
}

void HTMLDocCache::DestroyCacheInfo(const String& url)
{
    auto it =
        std::find_if(m_infos.begin(), m_infos.end(), [&](const auto& i) { return i->aURL == url; });
    // Only the first record with this URL is erased; later duplicates stay.
    if (it != m_infos.end())
        m_infos.erase(it);
}

} // namespace qk
