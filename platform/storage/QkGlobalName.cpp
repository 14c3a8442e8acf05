// QkGlobalName: class ids in the byte order compound files store them.
//
// Bytes 0-3, 4-5 and 6-7 hold data1, data2 and data3 little-endian; bytes
// 8-15 hold the last eight bytes as the text form writes them.
#include "platform/storage/QkGlobalName.h"

#include <cstdio>

namespace qk {

// Converts class ids between field values, raw on-disk bytes and braced text, all held as one
// 16-byte array. The constructor stores data1, data2 and data3 little-endian and the last eight
// bytes unchanged. FromString reads the text's digits as big-endian values and passes them through
// that constructor, and ToString reverses the first three fields again, so a text form survives a
// round trip.
QkGlobalName::QkGlobalName(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1,
                           uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
    : m_bytes{uint8_t(d1),
              uint8_t(d1 >> 8),
              uint8_t(d1 >> 16),
              uint8_t(d1 >> 24),
              uint8_t(d2),
              uint8_t(d2 >> 8),
              uint8_t(d3),
              uint8_t(d3 >> 8),
              b0,
              b1,
              b2,
              b3,
              b4,
              b5,
              b6,
              b7}
{
}

QkGlobalName QkGlobalName::FromBytes(const Bytes& bytes)
{
    QkGlobalName g;
    g.m_bytes = bytes;
    return g;
}

std::optional<QkGlobalName> QkGlobalName::FromString(std::string_view text)
{
    // Braces are optional: a 38-character braced form is cut to its 36 inner characters, and any
    // other length fails the check below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        return std::nullopt;
    // Text digits in order, as 16 values of the text form (big-endian fields).
    uint8_t v[16];
    size_t k = 0;
    // Each pass reads two hex digits and steps over the second with ++i. The four dash positions
    // are skipped, so the 32 digits fill exactly v[0] to v[15].
    for (size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            continue;
        const int hi = HexDigitValue(text[i]);
        const int lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        v[k++] = uint8_t(hi * 16 + lo);
        ++i;
    }
    // Example: text beginning 91B54A60 gives d1 0x91B54A60, which the constructor stores as 60 4A
    // B5 91.
    const uint32_t d1 = uint32_t(v[0]) << 24 | uint32_t(v[1]) << 16 | uint32_t(v[2]) << 8 | v[3];
    return QkGlobalName(d1, uint16_t(v[4] << 8 | v[5]), uint16_t(v[6] << 8 | v[7]), v[8], v[9],
                        v[10], v[11], v[12], v[13], v[14], v[15]);
}

bool QkGlobalName::IsNull() const
{
    for (uint8_t b : m_bytes) {
        if (b != 0)
            return false;
    }
    return true;
}

String QkGlobalName::ToString() const
{
    const Bytes& b = m_bytes;
    char buf[40];
    // Bytes 0-7 print reversed within each field to undo the little-endian storage; bytes 8-15
    // print in stored order.
    std::snprintf(buf, sizeof buf,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return String(buf);
}

} // namespace qk
