// Dir: readdir(3) plus a stat per entry, then a stable sort on the chosen key.
#include "platform/tools/Dir.h"

#include <dirent.h>

#include <algorithm>
#include <memory>

namespace qk {

Dir::Dir(const DirEntry& dir, const WildCard& pattern, uint16_t kinds, uint16_t sort)
    : m_dir(dir), m_pattern(pattern), m_kinds(kinds), m_sort(sort)
{
    Update();
}

bool Dir::Update()
{
    m_items.clear();
    // The unique_ptr calls closedir on every return path.
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(m_dir.GetFull().c_str()), closedir);
    // IsValid reports whether opendir succeeded; an unreadable directory leaves the list empty.
    m_valid = d != nullptr;
    if (!d)
        return false;
    while (const dirent* e = readdir(d.get())) {
        const std::string_view name(e->d_name);
        if (name == "." || name == ".." || !m_pattern.Matches(name))
            continue;
        // Each item holds the directory joined with the name, so callers get full paths.
        Item item{m_dir + DirEntry(name), FileStat()};
        if (!item.stat.Update(item.entry))
            continue; // vanished meanwhile, or a dangling link
        // The entry's kind must share at least one bit with m_kinds.
        if ((item.stat.GetKind() & m_kinds) == 0)
            continue;
        m_items.push_back(std::move(item));
    }

    // The low four bits hold the key; the higher bits are the optional flags.
    const uint16_t key = m_sort & FSYS_SORT_KEYMASK;
    const bool desc = (m_sort & FSYS_SORT_DESCENDING) != 0;
    const bool dirsFirst = (m_sort & FSYS_SORT_DIRSFIRST) != 0;
    // Without a key or directories-first, items stay in the order readdir returned them.
    if (key == FSYS_SORT_NONE && !dirsFirst)
        return true;
    // Three-way result (negative, zero, positive), so the ascending or descending choice is made
    // once below.
    auto compareKey = [key](const Item& a, const Item& b) -> int {
        auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (key) {
        case FSYS_SORT_EXT:
            if (int c = cmp(a.entry.GetExtension(), b.entry.GetExtension()))
                return c;
            return cmp(a.entry.GetName(), b.entry.GetName());
        case FSYS_SORT_SIZE: return cmp(a.stat.GetSize(), b.stat.GetSize());
        case FSYS_SORT_DATE:
            if (int c = cmp(a.stat.GetDateModified(), b.stat.GetDateModified()))
                return c;
            return cmp(a.stat.GetTimeModified(), b.stat.GetTimeModified());
        case FSYS_SORT_NAME: return cmp(a.entry.GetName(), b.entry.GetName());
        default: return 0;
        }
    };
    // stable_sort keeps equal items in readdir order; directories-first is decided before the
    // direction, so directories lead even when descending.
    std::stable_sort(m_items.begin(), m_items.end(), [&](const Item& a, const Item& b) {
        if (dirsFirst && a.stat.IsDir() != b.stat.IsDir())
            return a.stat.IsDir();
        const int c = compareKey(a, b);
        return desc ? c > 0 : c < 0;
    });
    return true;
}

} // namespace qk
