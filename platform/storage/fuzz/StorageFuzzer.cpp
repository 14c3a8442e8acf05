// libFuzzer target over the compound-file reader: read, walk, write back,
// read again. Nothing here may crash or leak whatever the bytes are.
#include "platform/storage/CompoundFile.h"
#include "platform/storage/StorageNode.h"

#include <vector>

namespace {

using namespace qk;

// Largest input looked at.
constexpr size_t MAX_INPUT_SIZE = 1 << 20;

size_t walk(const StorageNode& node)
{
    size_t total = node.m_userType.size();
    for (const auto& c : node.Children())
        total += c->IsStorage() ? walk(*c) : c->GetData().size();
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_INPUT_SIZE)
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    std::shared_ptr<StorageNode> root;
    if (CompoundFile::Read(bytes, root) != ERRCODE_NONE)
        return 0;
    (void)walk(*root);
    std::vector<uint8_t> again;
    if (CompoundFile::Write(*root, again) == ERRCODE_NONE) {
        std::shared_ptr<StorageNode> reread;
        (void)CompoundFile::Read(again, reread);
    }
    return 0;
}
