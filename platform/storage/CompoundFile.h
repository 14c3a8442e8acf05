// CompoundFile: turns the bytes of a compound (OLE2) file into a StorageNode
// tree and back, through libgsf.
//
// The file format is libgsf's to read and write (512-byte sectors, version 3).
// What this layer adds: each storage's "\1CompObj" stream becomes the node's
// class information (and is written back from it), class ids go to and come
// from the directory entries, and damaged files become an error code.
#pragma once

#include "platform/tools/ErrorCode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class StorageNode;

class CompoundFile {
public:
    // Deepest storage nesting accepted when reading.
    static constexpr int MAX_DEPTH = 64;

    // ERRCODE_NONE and the tree (a storage node), or ERRCODE_IO_GENERAL for
    // bytes that are not a readable compound file.
    [[nodiscard]] static ErrCode Read(const std::vector<uint8_t>& bytes,
                                      std::shared_ptr<StorageNode>& root);
    // ERRCODE_NONE and the file's bytes, or ERRCODE_IO_CANTWRITE.
    [[nodiscard]] static ErrCode Write(const StorageNode& root, std::vector<uint8_t>& bytes);
};

} // namespace qk
