// The platform's numeric error codes for files, streams and storages, as the
// components test them, and the one mapping from errno.
//
// A code is a 32-bit word. The top bit marks a warning (the operation went
// through); ERRCODE_CLASS_MASK clears the two top bits before a code is
// compared or mapped.
#pragma once

#include <cstdint>

namespace qk {

using ErrCode = uint32_t;

inline constexpr ErrCode ERRCODE_NONE = 0;
inline constexpr ErrCode ERRCODE_WARNING_BIT = 0x80000000u;
inline constexpr ErrCode ERRCODE_CLASS_MASK = 0x3FFFFFFFu;

// End of data.
inline constexpr ErrCode ERRCODE_IO_EOF = 530;
inline constexpr ErrCode ERRCODE_IO_READ_PAST_END = 531;
inline constexpr ErrCode ERRCODE_IO_NODATA = 2831;
// Missing file or path.
inline constexpr ErrCode ERRCODE_IO_NOTEXISTS = 770;
inline constexpr ErrCode ERRCODE_IO_NOTEXISTSPATH = 796;
// Already exists.
inline constexpr ErrCode ERRCODE_IO_ALREADYEXISTS = 1027;
// Access refused / write-protected.
inline constexpr ErrCode ERRCODE_IO_ACCESSDENIED = 1287;
inline constexpr ErrCode ERRCODE_IO_WRITEPROTECTED = 1304;
// Share or lock conflict.
inline constexpr ErrCode ERRCODE_IO_LOCKVIOLATION = 1800;
// Write or create failure.
inline constexpr ErrCode ERRCODE_IO_CANTWRITE = 2313;
inline constexpr ErrCode ERRCODE_IO_CANTCREATE = 3088;
inline constexpr ErrCode ERRCODE_IO_GENERAL = 4121;

[[nodiscard]] constexpr bool IsWarning(ErrCode e)
{
    return (e & ERRCODE_WARNING_BIT) != 0;
}
[[nodiscard]] constexpr ErrCode ErrClass(ErrCode e)
{
    return e & ERRCODE_CLASS_MASK;
}

// Maps an errno value to one of the codes above (ERRCODE_IO_GENERAL when
// there is no closer one). `writing` picks the write or the create code for
// failures that depend on the direction.
[[nodiscard]] ErrCode ErrCodeFromErrno(int err, bool writing = false);

} // namespace qk
