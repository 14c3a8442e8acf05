// ZdbDBFHeader: the header and field descriptors of a dBase table file, read
// from untrusted bytes and written for new tables.
//
// Table file (integers little-endian):
//   OFFSET SIZE DESCRIPTION
//   0      1    version: 03 04 05 43 83 8B 8E B3 F5 are read; 03 / 83 (memo)
//                written, F5 for tables with a binary memo column
//   1      3    date of last change: year % 100, month, day
//   4      4    record count
//   8      2    header length: position of record 1
//   10     2    record length: deletion flag byte + the field widths
//   12     20   reserved, kept
//   32     32*n field descriptors, n = (header length - 1) / 32 - 1
//          1    0x0D after the descriptors; on reading it ends them early
//               (FoxPro header lengths also count a back link area)
// Field descriptor:
//   0      11   name, NUL-padded (11 bytes without NUL: all 11 are the name)
//   11     1    type character C N F D L M (others are kept, not decoded)
//   16     1    length; 17 1 decimal count; the rest reserved, zeros
// Record: flag byte ("*" deleted, anything else live), then the fields in
// descriptor order. Widths: D 8, L 1, M 10 whatever the descriptor says,
// every other type its descriptor length.
//
//   03 7A 0C 0F | 02 00 00 00 | 61 00 | 0B 00 | 00 ... 00    header
//   4E 41 4D 45 00 .. 00 | 43 | 00 00 00 00 | 0A | 00 | ...  "NAME" C(10)
//   0D                                                        terminator
#pragma once

#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qk {

struct ZdbDBFField {
    std::string name;   // bytes up to the first NUL, in the table's set
    char type = 'C';    // descriptor type character
    uint8_t length = 0; // descriptor length byte
    uint8_t decimals = 0;
    uint16_t offset = 0; // first byte in the record (byte 0 is the flag)
    uint16_t width = 0;  // bytes the field takes in the record
};

class ZdbDBFHeader {
public:
    static constexpr size_t HEADER_SIZE = 32;
    static constexpr size_t DESCRIPTOR_SIZE = 32;
    static constexpr size_t NAME_SIZE = 11;
    static constexpr uint8_t TERMINATOR = 0x0D;
    static constexpr uint8_t VERSION_PLAIN = 0x03;
    static constexpr uint8_t VERSION_MEMO = 0x83;
    static constexpr uint8_t VERSION_FOXPRO = 0xF5;

    [[nodiscard]] static bool IsKnownVersion(uint8_t version);
    // Record bytes of a field of type `type` with descriptor length `length`.
    [[nodiscard]] static uint16_t FieldWidth(char type, uint8_t length);

    // Reads the 32 fixed bytes. False for a header that cannot describe a
    // table: unknown version, header length below 33 (no room for one
    // descriptor and the terminator), record length 0.
    bool ReadFixed(std::span<const uint8_t> bytes);
    // Number of descriptors the header length announces.
    [[nodiscard]] size_t DescriptorCount() const;
    // Reads DescriptorCount() descriptors from `bytes` (which start at file
    // offset 32), ending early at the terminator. False when a field would
    // reach past the record length.
    bool ReadFields(std::span<const uint8_t> bytes);

    // The whole header of a table with `fields` (offsets and widths are
    // computed; header and record length set): fixed part, descriptors and
    // terminator.
    [[nodiscard]] std::string Write() const;
    // Sets offsets, widths, header and record length from the fields; false
    // when they do not fit the 16-bit lengths.
    bool Layout();

    // Whether the table has a memo file, and its extension.
    [[nodiscard]] bool HasMemoFile() const { return version > 0x04; }
    [[nodiscard]] const char* MemoExtension() const
    {
        return version == VERSION_FOXPRO ? "fpt" : "dbt";
    }
    // Where record `n` (from 1) starts.
    [[nodiscard]] uint64_t RecordPosition(uint64_t n) const
    {
        return headerLength + (n - 1) * uint64_t(recordLength);
    }

    uint8_t version = VERSION_PLAIN;
    std::array<uint8_t, 3> date{};
    uint32_t recordCount = 0;
    uint16_t headerLength = 0;
    uint16_t recordLength = 0;
    std::array<uint8_t, 20> reserved{};
    std::vector<ZdbDBFField> fields;
};

} // namespace qk
