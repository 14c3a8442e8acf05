// BookmarkList: ordered owned bookmarks.
#include "help/BookmarkList.h"

#include <algorithm>

namespace qk {

void BookmarkList::Insert(std::unique_ptr<Bookmark> b, size_t pos)
{
    // A position past the end appends. For example, with 2 bookmarks, pos 9 inserts at index 2.
    m_list.insert(m_list.begin() + long(std::min(pos, m_list.size())), std::move(b));
}

std::unique_ptr<Bookmark> BookmarkList::Remove(size_t pos)
{
    if (pos >= m_list.size())
        return nullptr;
    // The pointer is moved out before erase so the bookmark survives its removal from the list.
    std::unique_ptr<Bookmark> b = std::move(m_list[pos]);
    m_list.erase(m_list.begin() + long(pos));
    return b;
}

Bookmark* BookmarkList::Find(const String& title) const
{
    for (const auto& b : m_list)
        if (b->aTitle == title)
            return b.get();
    return nullptr;
}

} // namespace qk
