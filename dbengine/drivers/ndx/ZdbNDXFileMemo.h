// ZdbNDXFileMemo: what this process has learnt of the NDX files it read or
// wrote: each file's header and whether its text keys are in the engine's
// order. A table opened again then neither reads its index headers nor its
// text indexes whole to find out.
//
// What is known of a file is kept per file (device and inode, so it follows
// the file through a rename) with the file's size and modification time, and
// the order answer with the name of the order it was found in; it is given
// back only while they are unchanged. A file another program writes, or puts
// in place under the same name, differs in one of them and is read again.
// Writes of the engine's own keep the keys in its order: the writer
// remembers the file as it left it (KeepAfterWrite).
//
// Not seen: a rewrite by another program that keeps the file's size and
// falls within the same tick of the file system's clock as the state
// remembered.
#pragma once

#include "dbengine/drivers/ndx/ZdbNDXHeader.h"
#include "platform/tools/FileIdentity.h"

#include <optional>
#include <string>

namespace qk {

class ZdbNDXFileMemo {
public:
    // What is known of a file as it is now.
    struct Known {
        std::optional<ZdbNDXHeader> header;
        std::string order;           // the order name inOrder was found in
        std::optional<bool> inOrder; // whether its text keys are in that order
    };
    [[nodiscard]] static std::optional<Known> Recall(const std::string& path);
    // Whether the keys of `path` as it is now are in `order`, when known.
    [[nodiscard]] static std::optional<bool> InOrder(const std::string& path,
                                                     const std::string& order);

    // Remembers the header read from `path` as it was when `seen` was
    // taken, unless the file has changed since.
    static void RememberHeader(const std::string& path, const FileIdentity& seen,
                               const ZdbNDXHeader& header);
    // Likewise whether its keys are in `order`.
    static void RememberOrder(const std::string& path, const FileIdentity& seen,
                              const std::string& order, bool inOrder);
    // After the engine's own writes to `path`, which leave `header`: its keys
    // are in `order` when `inOrder` (they were before the writes), else
    // unknown.
    static void KeepAfterWrite(const std::string& path, const ZdbNDXHeader& header,
                               const std::string& order, bool inOrder);
};

} // namespace qk
