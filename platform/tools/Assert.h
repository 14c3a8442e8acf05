// QK_ASSERT: the channel for our own invariants (the numbered lists in file
// headers), never for bad input: bytes from files, SQL text or peers travel as
// status values. Active in Debug and sanitizer builds (QK_ENABLE_ASSERTS);
// in Release the condition is not evaluated.
#pragma once

namespace qk {

// Prints "<where>: <why> (<condition>) at <file>:<line>" to stderr and aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* where, const char* why,
                               const char* file, int line);

} // namespace qk

#ifdef QK_ENABLE_ASSERTS
#define QK_ASSERT(cond, where, why)                                                                \
    ((cond) ? static_cast<void>(0) : ::qk::AssertFailed(#cond, where, why, __FILE__, __LINE__))
#else
#define QK_ASSERT(cond, where, why) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
