// FileStat: what the file system says about one path (kind, size,
// modification date and time, read-only attribute).
#pragma once

#include "platform/tools/Date.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/ErrorCode.h"
#include "platform/tools/Time.h"

#include <cstdint>

namespace qk {

class FileStat {
public:
    FileStat() = default;
    explicit FileStat(const DirEntry& entry) { Update(entry); }

    // Reads the status again (links are followed); false when the path
    // cannot be examined (GetError tells why).
    bool Update(const DirEntry& entry);

    [[nodiscard]] bool Exists() const { return m_exists; }
    [[nodiscard]] ErrCode GetError() const { return m_error; }
    [[nodiscard]] bool IsDir() const { return m_kind == FSYS_KIND_DIR; }
    [[nodiscard]] bool IsFile() const { return m_kind == FSYS_KIND_FILE; }
    [[nodiscard]] uint16_t GetKind() const { return m_kind; }
    [[nodiscard]] uint64_t GetSize() const { return m_size; }
    // Local date and time of the last modification.
    [[nodiscard]] Date GetDateModified() const { return m_date; }
    [[nodiscard]] Time GetTimeModified() const { return m_time; }
    // True when nobody may write the file (no write permission bit at all).
    [[nodiscard]] bool IsReadOnly() const { return m_readOnly; }

    // Sets or clears the read-only attribute: clears or restores the owner's
    // write permission.
    static bool SetReadOnly(const DirEntry& entry, bool readOnly);

private:
    bool m_exists = false;
    ErrCode m_error = ERRCODE_IO_NOTEXISTS;
    uint16_t m_kind = FSYS_KIND_NONE;
    uint64_t m_size = 0;
    Date m_date;
    Time m_time;
    bool m_readOnly = false;
};

} // namespace qk
