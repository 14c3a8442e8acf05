// OfdShareLock: share modes as Linux OFD byte-range locks on four bytes.
#pragma once

#include <sys/types.h>

namespace qk {

// The bytes at base + 0 .. 3 stand for "open for reading", "open for
// writing", "denies reading" and "denies writing". An open takes a shared
// lock on the byte of each access it has and each denial it makes
// (PlaceLocks), then asks whether another open holds a byte that conflicts
// (Conflicts): its access against their denials, its denials against their
// access. Locks go on before the check, so two racing opens that conflict
// may both fail but can never both succeed.
class OfdShareLock {
public:
    bool read = false;
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;

    // Shared locks on the bytes this open needs, stopping at the first that
    // fails (errno then tells why).
    [[nodiscard]] bool PlaceLocks(int fd, off_t base) const;
    // True when another open file description holds a conflicting byte.
    [[nodiscard]] bool Conflicts(int fd, off_t base) const;

    // F_OFD_SETLK of `type` over [at, at + len).
    static bool Lock(int fd, short type, off_t at, off_t len = 1);
    // True when another open file description holds a lock on byte `at`, or
    // when that cannot be told (a conflict rather than a risk).
    static bool HeldByOther(int fd, off_t at);
};

} // namespace qk
