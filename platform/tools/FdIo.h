// FdIo: whole reads and writes on a file descriptor. The kernel may move
// fewer bytes than asked or be interrupted by a signal; these loops go on
// until everything is moved, the end of the file is met or a real error.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qk {

// Writes all `count` bytes at the descriptor's position. False on an error,
// with errno set (EIO when the kernel took nothing without saying why).
bool WriteAll(int fd, const void* bytes, size_t count);

// The same at `offset`, leaving the descriptor's position alone.
bool WriteAllAt(int fd, const void* bytes, size_t count, uint64_t offset);

// Reads `count` bytes from the descriptor's position, fewer only at the end
// of the file; `*got` is what was read, also on an error. False on an error,
// with errno set.
bool ReadAll(int fd, void* bytes, size_t count, size_t* got);

// The same at `offset`, leaving the descriptor's position alone.
bool ReadAllAt(int fd, void* bytes, size_t count, uint64_t offset, size_t* got);

} // namespace qk
