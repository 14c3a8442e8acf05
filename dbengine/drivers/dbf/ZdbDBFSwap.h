// ZdbDBFSwap: puts a rebuilt dBase table (table file and memo file written
// beside the old ones under a temporary name) in place of the old table, so
// that a crash at any point leaves the old table or the new one, never the
// new memo file with the old records.
//
// The intent file "<table file>.swap" holds the temporary table file's name.
// While it exists the swap is under way; Recover finishes it:
//   1. both new files synced, the intent file written (synced, folder too)
//   2. new memo file renamed over the old one (if the new table has one),
//      and the rebuilt index files "<temp base>~<index>.ndx" over theirs
//   3. new table file renamed over the old one
//   4. memo files the new table does not use removed; intent file removed
// Steps 2 and 3 are repeated by Recover only while the temporary table file
// still exists, so a finished step is never undone.
#pragma once

#include "platform/tools/DirEntry.h"

namespace qk {

class ZdbDBFSwap {
public:
    // Replaces `table` by `temp` (same folder and extension). False when the
    // intent could not be recorded (the old table is unchanged) or a step
    // failed (the next Recover finishes it).
    static bool Commit(const DirEntry& table, const DirEntry& temp);
    // Finishes an interrupted Commit of `table`; nothing when none is under
    // way.
    static void Recover(const DirEntry& table);
    // The intent file of `table`.
    [[nodiscard]] static DirEntry IntentFile(const DirEntry& table);
};

} // namespace qk
