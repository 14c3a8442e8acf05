// CompoundFile: turns the bytes of a compound (OLE2) file into a StorageNode
// tree and back, through libgsf.
//
// The file format is libgsf's to read and write (512-byte sectors, version 3).
// What this layer adds: each storage's "\1CompObj" stream becomes the node's
// class information (and is written back as read unless that changed), the
// directory entries' class ids, state bits and timestamps are kept through a
// rewrite, and damaged files become an error code, or a warning when only
// some elements could not be read.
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

    // A file whose directory holds elements that could not be read.
    static constexpr ErrCode WARN_INCOMPLETE = ERRCODE_WARNING_BIT | ERRCODE_IO_GENERAL;

    // ERRCODE_NONE and the tree (a storage node); WARN_INCOMPLETE and the
    // elements that could be read; or ERRCODE_IO_GENERAL for bytes that are
    // not a readable compound file.
    [[nodiscard]] static ErrCode Read(const std::vector<uint8_t>& bytes,
                                      std::shared_ptr<StorageNode>& root);
    // ERRCODE_NONE and the file's bytes, or ERRCODE_IO_CANTWRITE.
    [[nodiscard]] static ErrCode Write(const StorageNode& root, std::vector<uint8_t>& bytes);
};

} // namespace qk
