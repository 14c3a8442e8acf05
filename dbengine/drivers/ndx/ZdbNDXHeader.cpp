// ZdbNDXHeader: reading and writing block 0.
#include "dbengine/drivers/ndx/ZdbNDXHeader.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <cstring>

namespace qk {

namespace {

constexpr uint16_t PAGE_ROOM = 504; // a page less its count and leftmost child

uint16_t Stride(uint16_t keyLength)
{
    return uint16_t((keyLength + 8 + 3) & ~3);
}

} // namespace

bool ZdbNDXHeader::Init(uint16_t type, uint16_t length, bool isUnique, std::string_view expression)
{
    keyType = type;
    keyLength = type == KEY_NUMBER ? 8 : length;
    if (keyLength < 1 || keyLength > LONGEST_KEY || expression.size() > 487)
        return false;
    entrySize = Stride(keyLength);
    maxEntries = uint16_t(PAGE_ROOM / entrySize);
    unique = isUnique;
    keyExpression = std::string(expression);
    root = 1;
    nextFree = 2;
    return maxEntries >= 2;
}

bool ZdbNDXHeader::Read(const uint8_t* block, uint64_t fileSize)
{
    BinaryReader in(std::span<const uint8_t>(block, BLOCK), NumberFormat::LITTLEENDIAN);
    uint16_t size = 0;
    uint8_t uniqueByte = 0;
    in.Read(root);
    in.Read(nextFree);
    in.Seek(12);
    in.Read(keyLength);
    in.Read(maxEntries);
    in.Read(keyType);
    in.Read(size);
    in.Seek(23);
    in.Read(uniqueByte);
    unique = uniqueByte != 0;
    if (!in.Ok())
        return false;
    const char* expr = reinterpret_cast<const char*>(block + 24);
    keyExpression.assign(expr, strnlen(expr, BLOCK - 24));
    if (keyType != KEY_TEXT && keyType != KEY_NUMBER)
        return false;
    if (keyLength < 1 || keyLength > LONGEST_KEY || (keyType == KEY_NUMBER && keyLength != 8))
        return false;
    // Any other entry size would walk the entries at a stride they were
    // not written at: the answers would be wrong, not refused.
    if (size != Stride(keyLength) && size != keyLength + 8)
        return false;
    entrySize = size;
    if (maxEntries < 2 || maxEntries > PAGE_ROOM / entrySize)
        return false;
    // Pages 0 .. next free - 1 lie in the file (a last page cut short is
    // damage found when it is read); a larger number would put new pages
    // far past the file's end.
    const uint64_t pages = (fileSize + BLOCK - 1) / BLOCK;
    return root >= 1 && root < nextFree && nextFree <= pages;
}

void ZdbNDXHeader::Write(uint8_t* block) const
{
    std::memset(block, 0, BLOCK);
    Put32(block, root);
    Put32(block + 4, nextFree);
    Put16(block + 12, keyLength);
    Put16(block + 14, maxEntries);
    Put16(block + 16, keyType);
    Put16(block + 18, entrySize);
    block[23] = unique ? 1 : 0;
    std::memcpy(block + 24, keyExpression.data(), std::min<size_t>(keyExpression.size(), 487));
}

} // namespace qk
