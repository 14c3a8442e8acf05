// BookmarkList: a help document's bookmarks in the user's order.
#pragma once

#include "help/Bookmark.h"
#include "platform/tools/Export.h"

#include <memory>
#include <vector>

namespace qk {

class QK_EXPORT BookmarkList {
public:
    [[nodiscard]] size_t Count() const { return m_list.size(); }
    [[nodiscard]] Bookmark* GetObject(size_t pos) const
    {
        return pos < m_list.size() ? m_list[pos].get() : nullptr;
    }
    void Insert(std::unique_ptr<Bookmark> b) { m_list.push_back(std::move(b)); }
    void Insert(std::unique_ptr<Bookmark> b, size_t pos);
    // Takes the bookmark at `pos` out and hands it over; null when out of range.
    std::unique_ptr<Bookmark> Remove(size_t pos);
    void Clear() { m_list.clear(); }
    // The first bookmark whose title equals `title` (case matters), or null.
    [[nodiscard]] Bookmark* Find(const String& title) const;

private:
    std::vector<std::unique_ptr<Bookmark>> m_list;
};

} // namespace qk
