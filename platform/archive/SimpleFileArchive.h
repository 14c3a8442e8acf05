// SimpleFileArchive: a document archive (a ZIP file) whose entries are read
// as streams by name and, when opened for writing, added, deleted and
// renamed.
//
// An archive object always exists once constructed; a failed open leaves it
// empty with GetError() telling why, and every lookup on it answers "absent".
// Entry names are relative paths with "/" separators, compared exactly (case
// matters). Names that could leave the archive's own tree ("..", a leading
// "/", a backslash, a NUL) are refused: they are never found or written.
//
// Changes are kept in memory until WriteIndex (or the destructor) writes the
// archive: a complete new file beside the old one that replaces it by
// rename, so a reader sees either the old archive or the new one. An
// archive whose last entry was deleted is removed when written.
#pragma once

#include "platform/tools/ErrorCode.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <string_view>

struct zip;

namespace qk {

class SimpleFileArchive {
public:
    // Entries larger than this are not read into memory (answers none).
    static constexpr uint64_t MAX_ENTRY_SIZE = 256ull * 1024 * 1024;

    // Opens the archive at `path`. `mode` is a platform stream mode
    // (StreamMode): with STREAM_WRITE the archive may be changed, and a
    // missing file is made (unless STREAM_NOCREATE); otherwise read-only.
    SimpleFileArchive(const String& path, uint16_t mode);
    ~SimpleFileArchive();
    SimpleFileArchive(const SimpleFileArchive&) = delete;
    SimpleFileArchive& operator=(const SimpleFileArchive&) = delete;

    [[nodiscard]] const String& GetPath() const { return m_path; }
    [[nodiscard]] uint16_t GetMode() const { return m_mode; }
    // ERRCODE_NONE when the archive is open; otherwise why it is not.
    [[nodiscard]] ErrCode GetError() const { return m_error; }
    [[nodiscard]] bool IsOpen() const { return m_zip != nullptr; }

    // Whether an entry of that name exists (false for a refused name).
    [[nodiscard]] bool HasFile(const String& name) const;
    // A new read stream on the entry's bytes, owned by the caller; none
    // when the entry is missing, refused, too large or damaged.
    [[nodiscard]] std::unique_ptr<QkStream> GetFile(const String& name) const;

    // Entries by position (0 .. GetFileCount() - 1), in the archive's order.
    [[nodiscard]] uint32_t GetFileCount() const;
    // The name of the entry at `pos`; empty behind the end.
    [[nodiscard]] String GetFileName(uint32_t pos) const;

    // The changing side: each answers false on a read-only archive, for a
    // refused or missing name, and leaves the archive as it was then.
    // Deletes the entry.
    bool DelFile(const String& name);
    bool DelFile(uint32_t pos);
    // Adds an entry with the bytes of `content` from its start to its end;
    // false when an entry of that name exists or the stream fails.
    bool AddFile(const String& name, QkStream& content);
    // Renames the entry; false when `newName` is taken or refused.
    bool ChangeFileName(const String& oldName, const String& newName);
    // Writes the changes (see above) and reopens the new archive; false when
    // writing failed, and then the file on disk is the old one.
    bool WriteIndex();
    // Kept for callers that compact after writing: a written archive holds
    // no gaps, so there is nothing to do.
    void ReOrganize() {}

    // Whether `name` is an acceptable entry name: not empty, relative, "/"
    // separated, no ".." component, no backslash, no NUL.
    [[nodiscard]] static bool IsValidEntryName(std::string_view name);

private:
    // Index of the entry, or -1.
    [[nodiscard]] int64_t Locate(const String& name) const;
    [[nodiscard]] bool IsWritable() const { return m_zip != nullptr && (m_mode & STREAM_WRITE); }
    void Open();

    String m_path;
    uint16_t m_mode;
    ErrCode m_error = ERRCODE_NONE;
    zip* m_zip = nullptr; // owned; written back in the destructor when changed
    bool m_changed = false;
};

} // namespace qk
