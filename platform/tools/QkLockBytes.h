// QkLockBytes: a reference-counted array of bytes read and written at
// positions, the platform's container for data that arrives in pieces (a
// fetched remote file) and is read afterwards from any position.
#pragma once

#include "platform/tools/ErrorCode.h"
#include "platform/tools/QkRefBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qk {

class QkLockBytes : public QkRefBase {
public:
    // The most bytes one object holds.
    static constexpr uint64_t MAX_SIZE = uint64_t{1} << 31;
    // Bytes kept in the process's heap; beyond this they move to an
    // anonymous memory file (see the source).
    static constexpr uint64_t HEAP_LIMIT = uint64_t{1} << 20;

    QkLockBytes() = default;
    ~QkLockBytes() override;
    QkLockBytes(const QkLockBytes&) = delete;
    QkLockBytes& operator=(const QkLockBytes&) = delete;

    // Copies up to `count` bytes from `pos` into `buffer`; `read` gets how
    // many came (fewer at the end, none past it).
    ErrCode ReadAt(uint64_t pos, void* buffer, size_t count, size_t* read) const;
    // Writes `count` bytes at `pos`, growing the array (zero-filled where it
    // jumps past the end); ERRCODE_IO_CANTWRITE beyond MAX_SIZE or without
    // memory, and nothing is written then.
    ErrCode WriteAt(uint64_t pos, const void* buffer, size_t count, size_t* written);
    ErrCode SetSize(uint64_t size);
    // Makes room for `size` bytes in advance (a hint: false when there is no
    // memory for it, which a later write may still find).
    bool Reserve(uint64_t size);
    [[nodiscard]] uint64_t GetSize() const { return m_file >= 0 ? m_fileSize : m_bytes.size(); }
    // Nothing to flush in memory; kept for the interface's callers.
    ErrCode Flush() const { return ERRCODE_NONE; }

private:
    // Moves the bytes into a memory file with room for `room` bytes; false
    // (and the heap kept) when no file can be had.
    bool MoveToFile(uint64_t room);
    // Room in the file for `end` bytes; false without memory.
    bool FileRoom(uint64_t end);
    // Checks the invariants listed in the source (debug and sanitizer builds).
    void CheckInvariants() const;

    std::vector<uint8_t> m_bytes; // the bytes while there is no file
    int m_file = -1;              // the memory file, or -1
    uint64_t m_fileSize = 0;      // bytes held in the file
    uint64_t m_fileRoom = 0;      // bytes of the file backed by memory
};

} // namespace qk
