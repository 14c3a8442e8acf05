// The body of the dBase memo fuzz targets, one target per memo style (the
// table version that selects it): the input is a memo file whose header is
// read and whose value at a chosen block is read; then a value is written
// over it and must read back unchanged whenever the file says it can hold
// it.
//
// Input: bytes 0-3 the block to read (little-endian), byte 4 how many of
// the following bytes form the value to write (bit 7: as binary data),
// then that value, then the memo file.
#pragma once

#include "dbengine/drivers/dbf/ZdbDBFMemo.h"
#include "platform/tools/testing/MemoryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qk::fuzz {

inline int FuzzMemo(uint8_t version, const uint8_t* data, size_t size)
{
    if (size < 5 || size > 256 * 1024)
        return 0;
    const uint32_t block =
        data[0] | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24);
    const bool binary = (data[4] & 0x80) != 0;
    const size_t valueSize = std::min<size_t>(data[4] & 0x7F, size - 5);
    const std::string value(reinterpret_cast<const char*>(data + 5), valueSize);
    static test::MemoryFile file;
    if (!file.Assign(data + 5 + valueSize, size - 5 - valueSize))
        return 0;
    ZdbDBFMemo memo;
    if (!memo.Open(file.Path(), false) || memo.ReadHeader(version) != ZdbDBFMemo::Result::OK)
        return 0;
    ZdbDBFMemo::Value old;
    if (block == 0 || memo.Read(block, old) != ZdbDBFMemo::Result::OK)
        return 0;
    // Files that grow past this only cost time.
    if (memo.Size() > 1024 * 1024)
        return 0;
    uint32_t at = block;
    if (memo.CanHold(value, binary) && memo.Write(value, binary, at) == ZdbDBFMemo::Result::OK) {
        ZdbDBFMemo::Value back;
        if (memo.Read(at, back) != ZdbDBFMemo::Result::OK || back.data != value)
            std::abort();
    }
    return 0;
}

} // namespace qk::fuzz
