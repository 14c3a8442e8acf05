// DocDirBox: listing, expanding and collapsing the folder tree.
//
// Folders are listed by absolute path (the process's current directory is
// never changed). An entry's name is everything after its marker and the
// blank that follows it, so names with leading or trailing blanks keep
// them; the depth is the number of blanks before the marker.
#include "docmanager/DocDirBox.h"

#include "platform/tools/Dir.h"
#include "platform/ui/Application.h"
#include "platform/ui/WaitCursor.h"

#include <algorithm>
#include <vector>

namespace qk::docmgr {

namespace {

// Entry 0 always holds this root text with no marker, and GetDir puts it in front of every path it
// builds.
constexpr char ROOT[] = "/";
// A folder marked '-' has no children listed below it, and one marked '+' has them listed at its
// depth plus two.
constexpr char COLLAPSED = '-';
constexpr char EXPANDED = '+';

} // namespace

DocDirBox::DocDirBox(Window* parent) : ListBox(parent)
{
    // A double-click on a folder entry expands or collapses it.
    SetDoubleClickHdl(Link([this](void*) {
        DoubleClick();
        return 0L;
    }));
    ReadDirs();
}

// Counts the leading blanks, e.g. "    + docs" has depth 4.
size_t DocDirBox::Depth(const String& entry)
{
    size_t d = 0;
    while (d < entry.size() && entry[d] == ' ')
        ++d;
    return d;
}

String DocDirBox::NameOf(const String& entry)
{
    const size_t d = Depth(entry);
    // Skips the marker and the one blank after it, so "  - a b " gives "a b "; an entry too short
    // for both gives "".
    return d + 2 <= entry.size() ? String(entry.substr(d + 2)) : String();
}

void DocDirBox::ReadDirs()
{
    Clear();
    InsertEntry(ROOT);
    // Toggling the root lists its children at depth 2.
    ToggleDir(0);
}

void DocDirBox::ToggleDir(uint16_t pos)
{
    if (pos >= GetEntryCount())
        return;
    WaitCursor wait;
    const String entry = GetEntry(pos);
    const size_t d = pos == 0 ? 0 : Depth(entry);
    // The root has no marker, so position 0 never collapses and always takes the listing path
    // below.
    if (pos != 0 && d < entry.size() && entry[d] == EXPANDED) {
        // The entries after pos that are deeper than it are its subtree, so they are removed until
        // the next entry at its own depth or shallower.
        while (pos + 1 < GetEntryCount() && Depth(GetEntry(uint16_t(pos + 1))) > d)
            RemoveEntry(uint16_t(pos + 1));
        String e = entry;
        e[d] = COLLAPSED;
        SetEntryText(e, pos);
        SelectEntryPos(pos);
        return;
    }
    if (pos == 0) // the root is listed afresh
        while (GetEntryCount() > 1)
            RemoveEntry(1);
    const Dir dir(DirEntry(GetDir(pos)), WildCard("*"), FSYS_KIND_DIR);
    std::vector<std::pair<String, String>> names; // (upper case, name)
    for (size_t i = 0; i < dir.Count(); ++i) {
        const String name = dir[i].GetName();
        if (name != "." && name != "..")
            names.emplace_back(name.Upper(), name);
    }
    // The sort ignores case, and being stable it keeps the Dir order of names that differ only in
    // case.
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t childDepth = pos == 0 ? 2 : d + 2;
    uint16_t at = uint16_t(pos + 1);
    for (const auto& n : names) {
        // Listing stops once the list is full, so a huge folder is shown cut short.
        if (GetEntryCount() >= LISTBOX_APPEND - 1)
            break;
        InsertEntry(String(childDepth, ' ') + COLLAPSED + ' ' + n.second, at++);
    }
    if (pos != 0) {
        String e = entry;
        e[d] = EXPANDED;
        SetEntryText(e, pos);
    }
    SelectEntryPos(pos);
}

String DocDirBox::GetDir(uint16_t pos) const
{
    if (GetEntryCount() == 0 || pos >= GetEntryCount())
        return {};
    if (pos == 0)
        return ROOT;
    String entry = GetEntry(pos);
    String path = NameOf(entry);
    size_t last = Depth(entry);
    // Walks upward: each earlier entry shallower than the last ancestor found is the next
    // ancestor. For "/", "  + a", "    - b", position 2 gives "b", then "a/b", and so "/a/b".
    for (uint16_t i = pos; i-- > 1;) {
        entry = GetEntry(i);
        const size_t d = Depth(entry);
        if (d < last) {
            path = NameOf(entry) + "/" + path;
            last = d;
        }
    }
    return ROOT + path;
}

void DocDirBox::SelectDir(const String& path)
{
    String rest = path;
    if (rest.starts_with(ROOT))
        rest = rest.substr(1);
    while (rest.ends_with("/"))
        rest.pop_back();
    if (rest.empty()) {
        SelectEntryPos(0);
        return;
    }
    // Each path part is looked for one level deeper (depth 2, 4, ...) among the children of the
    // entry matched so far; a part not found leaves the selection unchanged.
    uint16_t parent = 0;
    size_t depth = 2;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const String part = rest.substr(0, slash);
        rest = slash == String::npos ? String() : String(rest.substr(slash + 1));
        uint16_t found = LISTBOX_ENTRY_NOTFOUND;
        // Only the children of the entry reached so far are candidates.
        for (uint16_t i = uint16_t(parent + 1); i < GetEntryCount(); ++i) {
            const String e = GetEntry(i);
            const size_t d = Depth(e);
            // A shallower entry ends the parent's subtree, so the part is not listed there.
            if (d < depth)
                break;
            if (d == depth && NameOf(e) == part) {
                found = i;
                break;
            }
        }
        if (found == LISTBOX_ENTRY_NOTFOUND)
            return;
        if (rest.empty()) {
            SelectEntryPos(found);
            return;
        }
        const String e = GetEntry(found);
        // A collapsed folder on the way is expanded so that its children can be searched.
        if (e[Depth(e)] != EXPANDED)
            ToggleDir(found);
        parent = found;
        depth += 2;
    }
}

void DocDirBox::DoubleClick()
{
    const uint16_t pos = GetSelectEntryPos();
    // The root is left out, so a double-click cannot relist the whole tree.
    if (GetEntryCount() > 0 && pos != 0 && pos != LISTBOX_ENTRY_NOTFOUND)
        ToggleDir(pos);
}

} // namespace qk::docmgr
