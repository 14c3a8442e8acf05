// SimpleFileArchive: a document archive (a ZIP file) whose entries are read
// as streams by name.
//
// An archive object always exists once constructed; a failed open leaves it
// empty with GetError() telling why, and every lookup on it answers "absent".
// Entry names are relative paths with "/" separators, compared exactly (case
// matters). Names that could leave the archive's own tree ("..", a leading
// "/", a backslash, a NUL) are refused: they are never found.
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
    // (StreamMode); the read side opens read-only whatever it says.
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

    // Whether `name` is an acceptable entry name: not empty, relative, "/"
    // separated, no ".." component, no backslash, no NUL.
    [[nodiscard]] static bool IsValidEntryName(std::string_view name);

private:
    // Index of the entry, or -1.
    [[nodiscard]] int64_t Locate(const String& name) const;

    String m_path;
    uint16_t m_mode;
    ErrCode m_error = ERRCODE_NONE;
    zip* m_zip = nullptr; // owned; closed (discarding nothing) in the destructor
};

} // namespace qk
