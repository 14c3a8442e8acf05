// ZdbNDXList: the index list file of a dBase table ("<table>.inf", group
// "dBase III"): keys NDX1, NDX2 ... whose values name the table's NDX files
// in its folder.
#pragma once

#include "platform/tools/DirEntry.h"
#include "platform/tools/String.h"

#include <vector>

namespace qk {

class ZdbNDXList {
public:
    // The index files `inf` lists, in key order: plain names inside the
    // table's folder with the extension "ndx"; names that would leave the
    // folder are skipped.
    [[nodiscard]] static std::vector<DirEntry> Files(const DirEntry& inf);
    // Adds `ndx` under the first free key NDX<count + 1>, NDX<count + 2> ...
    static bool Add(const DirEntry& inf, const DirEntry& ndx);
    // Removes the first key that names `ndx`; the other keys keep their
    // names.
    static bool Remove(const DirEntry& inf, const DirEntry& ndx);
};

} // namespace qk
