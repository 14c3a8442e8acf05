// StorageMode: the storage mode bits of a compound storage open, beside
// the stream mode bits of QkStream.h.
#pragma once

#include <cstdint>

namespace qk {

enum StorageMode : uint16_t {
    STORAGE_FAILIFTHERE = 0x02, // creating over an existing element or file fails (1027)
    STORAGE_TRANSACTED = 0x04,  // root only: changes reach the file on Commit
};

} // namespace qk
