// The one errno mapping of the platform layer.
#include "platform/tools/ErrorCode.h"

#include <cerrno>

namespace qk {

ErrCode ErrCodeFromErrno(int err, bool writing)
{
    switch (err) {
    case 0: return ERRCODE_NONE;
    case ENOENT: return ERRCODE_IO_NOTEXISTS;
    case ENOTDIR: return ERRCODE_IO_NOTEXISTSPATH;
    case EEXIST: return ERRCODE_IO_ALREADYEXISTS;
    case EACCES:
    // Both permission errors map to one code.
    case EPERM: return ERRCODE_IO_ACCESSDENIED;
    case EROFS: return ERRCODE_IO_WRITEPROTECTED;
    case EAGAIN:
    case EBUSY: return ERRCODE_IO_LOCKVIOLATION;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ERRCODE_IO_CANTWRITE;
    case EISDIR:
    // A directory or an overlong name means the file can't be created when writing and isn't found
    // when reading.
    case ENAMETOOLONG: return writing ? ERRCODE_IO_CANTCREATE : ERRCODE_IO_NOTEXISTS;
    // Unlisted errors fall back by direction: ERRCODE_IO_CANTWRITE when writing,
    // ERRCODE_IO_GENERAL otherwise.
    default: return writing ? ERRCODE_IO_CANTWRITE : ERRCODE_IO_GENERAL;
    }
}

} // namespace qk
