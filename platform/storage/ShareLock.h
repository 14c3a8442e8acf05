// ShareLock: the share mode of an open root storage, held as OFD byte locks
// on a lock file beside the document (".<name>.lock").
//
// Commit replaces the document's inode, so locks on the document itself
// would not carry over; the lock file stays put while any holder has it and
// is removed by the last one. Every open of the same document, in this
// process or another, owns its own lock file descriptor, so two opens of one
// process conflict exactly like two processes.
#pragma once

#include "platform/tools/ErrorCode.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

class ShareLock {
public:
    ShareLock() = default;
    ~ShareLock();
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

    // Takes the locks for `streamMode` (access bits and share bits) on the
    // lock file of `document`. ERRCODE_IO_LOCKVIOLATION when another open's
    // access or denial conflicts. A reader that cannot create the lock file
    // (read-only folder) goes unlocked: no writer can replace the document
    // there either.
    [[nodiscard]] ErrCode Acquire(const String& document, uint16_t streamMode);
    // Drops the locks, removing the lock file when no one else holds it.
    void Release();
    // Whether locks are placed (a reader in a read-only folder holds none).
    [[nodiscard]] bool IsHeld() const { return m_fd >= 0; }

    [[nodiscard]] static String LockFileName(const String& document);

private:
    int m_fd = -1;
    String m_path;
};

} // namespace qk
