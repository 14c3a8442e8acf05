// DocDirBox: the folder tree of the file system as an indented list. The
// root entry is "/"; every other entry is 2 x depth blanks, '-' (collapsed)
// or '+' (expanded), a blank and the folder's name. A folder's children
// follow it directly, sorted by name without regard to case.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/ListBox.h"

#include <cstdint>

namespace qk::docmgr {

class DocDirBox : public ListBox {
public:
    // Reads the tree (the root expanded and selected).
    explicit DocDirBox(Window* parent);

    // Clears the list and expands the root again.
    void ReadDirs();
    // Expands a collapsed entry (listing its subfolders) or collapses an
    // expanded one; the root is always expanded afresh. Selects `pos`.
    void ToggleDir(uint16_t pos);
    // The folder of entry `pos` as an absolute path; "" for an empty list.
    [[nodiscard]] String GetDir(uint16_t pos) const;
    // Expands the tree down to `path` and selects its entry; stops (the
    // selection unchanged) at the first part that is not listed.
    void SelectDir(const String& path);
    // Toggles the selected entry; the root never collapses.
    virtual void DoubleClick();

private:
    [[nodiscard]] static size_t Depth(const String& entry);
    [[nodiscard]] static String NameOf(const String& entry);
};

} // namespace qk::docmgr
