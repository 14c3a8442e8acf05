// ZdbNDXHeader: block 0 of an NDX index file, and the sizes of its entries.
//
//   offset 0  root page number        4   next free page number
//          12 key length (2)          14  entries per page (2)
//          16 key type (2, 0 text, 1 number)
//          18 entry size (2)          23  unique flag (1)
//          24 key expression, NUL-terminated
//
// Entries are laid out at the entry size: record number (4), key, padding,
// right child (4). We write the entry size rounded up to 4, the stride other
// readers step by; a file whose entry size is exactly key length + 8 is read
// at that stride, and a file with any other entry size is not read.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

struct ZdbNDXHeader {
    static constexpr size_t BLOCK = 512;
    static constexpr uint16_t KEY_TEXT = 0;
    static constexpr uint16_t KEY_NUMBER = 1;
    // Longest key that still leaves two entries on a page.
    static constexpr uint16_t LONGEST_KEY = 244;

    uint32_t root = 1;
    uint32_t nextFree = 2;
    uint16_t keyLength = 8;
    uint16_t maxEntries = 0;
    uint16_t keyType = KEY_NUMBER;
    uint16_t entrySize = 16;
    bool unique = false;
    std::string keyExpression; // bytes as stored (the connection's set)

    // A header for a new index; false when the key cannot fit two entries.
    bool Init(uint16_t type, uint16_t length, bool isUnique, std::string_view expression);
    // Reads and checks block 0 of a file of `fileSize` bytes; false when it
    // cannot describe a usable tree in that file: an entry size other than
    // the two strides, a page capacity the entries do not fit, a root or
    // next free page number the file does not hold.
    bool Read(const uint8_t* block, uint64_t fileSize);
    void Write(uint8_t* block) const;
};

} // namespace qk
