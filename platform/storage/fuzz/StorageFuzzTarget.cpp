// The compound-file reader under arbitrary input: read, walk, write back,
// read again. Nothing here may crash or leak whatever the bytes are.
#include "platform/storage/fuzz/StorageFuzzTarget.h"

#include "platform/storage/CompoundFile.h"
#include "platform/storage/StorageNode.h"

#include <vector>

namespace qk {

namespace {
size_t walk(const StorageNode& node)
{
    size_t total = node.userType.size();
    for (const auto& c : node.Children())
        total += c->IsStorage() ? walk(*c) : c->GetData().size();
    return total;
}
} // namespace

uint32_t StorageFuzzOne(const uint8_t* data, size_t size)
{
    if (size > STORAGE_FUZZ_MAX_INPUT)
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    std::shared_ptr<StorageNode> root;
    const ErrCode e = CompoundFile::Read(bytes, root);
    if (e != ERRCODE_NONE)
        return e;
    (void)walk(*root);
    std::vector<uint8_t> again;
    if (CompoundFile::Write(*root, again) == ERRCODE_NONE) {
        std::shared_ptr<StorageNode> reread;
        (void)CompoundFile::Read(again, reread);
    }
    return e;
}

} // namespace qk
