// CompObjStream: the "\1CompObj" stream of a storage, which names its class
// id, clipboard format and user type name in the layout other compound-file
// tools read.
//
// Byte order little-endian. Layout as written:
//   OFFSET SIZE  DESCRIPTION
//   0      2     version, 0x0001
//   2      2     byte order mark, 0xFFFE
//   4      4     format version, 0x00000A03
//   8      4     0xFFFFFFFF (some writers put 0xFFFFFFFE; kept as read)
//   12     16    class id (on-disk GUID byte order)
//   28     4+n   ANSI user type: u32 n = byte count with the closing 0, then the
//                bytes in windows-1252 (n = 0: none)
//   ..     4[+4] ANSI clipboard format: u32 marker 0 = none; 0xFFFFFFFF or
//                0xFFFFFFFE then u32 format number; any other marker is the
//                length of a format name that follows (read as format 0)
//   ..     4+n   ANSI program id: u32 n, bytes
//   ..     4     Unicode marker 0x71B239F4 (the rest is optional when read)
//   ..     4+2n  Unicode user type: u32 n = UTF-16 unit count with the closing 0
//   ..     4[+4] Unicode clipboard format: as the ANSI one, names in UTF-16
//   ..     4+2n  Unicode program id
//   ..           whatever follows is kept as it is
// Example, class {91B54A60-C097-11D0-AA75-00A0248AA7BC}, type "Ab", format 0:
//   01 00 FE FF 03 0A 00 00 FF FF FF FF 60 4A B5 91 97 C0 D0 11 AA 75 00 A0
//   24 8A A7 BC 03 00 00 00 41 62 00 00 00 00 00 00 00 00 00 F4 39 B2 71
//   03 00 00 00 41 00 62 00 00 00 00 00 00 00 00 00 00 00
#pragma once

#include "platform/storage/QkGlobalName.h"
#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qk {

class CompObjStream {
public:
    QkGlobalName classId;
    uint32_t clipFormat = 0;
    String userType; // UTF-8

    // What the storage layer does not own, written back as read: the first
    // 12 bytes, the marker of a numbered format, a registered format name
    // (used while clipFormat is 0), the program ids, the Unicode part's
    // presence and any bytes after the last field. A new stream has the
    // defaults (a Unicode part, no names).
    std::array<uint8_t, 12> header = {0x01, 0x00, 0xFE, 0xFF, 0x03, 0x0A,
                                      0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    uint32_t formatMarker = 0xFFFFFFFF;
    std::string formatName;        // ANSI, the stored bytes
    std::string formatNameUnicode; // UTF-16LE, the stored bytes
    std::string progId;            // ANSI, the stored bytes
    std::string progIdUnicode;     // UTF-16LE, the stored bytes
    bool hasUnicode = true;
    std::string tail;

    [[nodiscard]] std::vector<uint8_t> Write() const;
    // Nothing when the bytes do not hold at least the header and the ANSI
    // user type; fields past a damaged point keep their defaults.
    [[nodiscard]] static std::optional<CompObjStream> Read(const std::vector<uint8_t>& bytes);
};

} // namespace qk
