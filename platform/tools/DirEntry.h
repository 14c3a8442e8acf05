// DirEntry: a file-system path as a value, with its name parts and the file
// operations the components need (exists, kill, move, make dir, temp names,
// current directory, search along a path list).
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <string_view>

namespace qk {

// What Exists and directory listings look for.
enum DirEntryKind : uint16_t {
    FSYS_KIND_NONE = 0,
    FSYS_KIND_FILE = 0x01, // anything that is not a directory
    FSYS_KIND_DIR = 0x02,
    FSYS_KIND_ALL = FSYS_KIND_FILE | FSYS_KIND_DIR,
};

class DirEntry {
public:
    // The current directory (".").
    DirEntry() = default;
    explicit DirEntry(std::string_view path);
    explicit DirEntry(const char* path) : DirEntry(std::string_view(path)) {}

    // `dir + name`: `name` inside `dir`; an absolute right side wins.
    friend DirEntry operator+(const DirEntry& dir, const DirEntry& name);
    DirEntry& operator+=(const DirEntry& name) { return *this = *this + name; }
    // Same path after lexical normalisation ("a//b/./c" == "a/b/c").
    friend bool operator==(const DirEntry& a, const DirEntry& b);

    // The path as text; "." for the current directory.
    [[nodiscard]] String GetFull() const;
    // Last component ("report.txt"); "" for "/" and ".".
    [[nodiscard]] String GetName() const;
    // Name without the extension ("report").
    [[nodiscard]] String GetBase(char sep = '.') const;
    // Text after the last `sep` of the name; "" when none. A name's leading
    // dot does not start an extension (".profile" has none).
    [[nodiscard]] String GetExtension(char sep = '.') const;
    // The directory part: "a/b" for "a/b/c", "." for "c", "/" for "/c".
    [[nodiscard]] DirEntry GetPath() const;
    [[nodiscard]] bool IsAbs() const { return !m_path.empty() && m_path[0] == '/'; }
    [[nodiscard]] bool IsCurrent() const { return m_path.empty() || m_path == "."; }

    // Replaces the last component (appends to the current directory entry).
    void SetName(std::string_view name);
    // Replaces the extension, or adds one; an empty `ext` removes it with
    // its separator.
    void SetExtension(std::string_view ext, char sep = '.');
    // A copy with the extension replaced as SetExtension does ("t.dbf" ->
    // "t.dbt"): the side files named after a main file.
    [[nodiscard]] DirEntry WithExtension(std::string_view ext, char sep = '.') const;
    // Makes the path absolute against the current directory and removes
    // "." and ".." lexically. False when the current directory is unknown.
    bool ToAbs();

    // True when the path names something of one of the `kinds` (links are
    // followed).
    [[nodiscard]] bool Exists(uint16_t kinds = FSYS_KIND_ALL) const;
    // Removes a file, a link or an empty directory.
    bool Kill() const;
    // Renames to `dest`; across file systems a file is copied and then
    // removed. An existing `dest` is never replaced (the move fails).
    bool MoveTo(const DirEntry& dest) const;
    // Creates the directory and every missing parent; true when it exists
    // afterwards.
    bool MakeDir() const;
    // Makes this directory the process's current directory.
    bool SetCWD() const;

    // A name that does not exist yet (the file is not created). With a
    // name holding '*', that '*' is replaced by a random part; a name
    // without '*' that is an existing directory gets "qk<random>.tmp" inside
    // it; any other name gets the random part before its extension. An
    // entry without a directory part is placed in the system's temporary
    // directory ($TMPDIR, else /tmp). The result is absolute.
    [[nodiscard]] DirEntry TempName() const;

    // Looks for this entry's name in each directory of `pathList` (separated
    // by `delim`; empty items skipped) and, on the first hit, becomes that
    // path. An absolute entry is only checked for existence.
    bool Find(std::string_view pathList, char delim = ':');

private:
    String m_path; // never ends in '/' except for "/" itself; "" = "."
};

} // namespace qk
