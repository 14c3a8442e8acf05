// ZdbNDXKey: key bytes to values and back.
#include "dbengine/drivers/ndx/ZdbNDXKey.h"

#include "platform/tools/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace qk {

// Reads up to eight bytes as a little-endian double. The loop runs from the highest index down, so
// bytes[7] ends in the top byte; a shorter input leaves the high bytes zero. For example, 00 00 00
// 00 00 00 F0 3F gives the bits 0x3FF0000000000000, which is 1.0.
double ZdbNDXKey::Number(std::string_view bytes)
{
    uint64_t bits = 0;
    for (size_t i = std::min<size_t>(bytes.size(), 8); i-- > 0;)
        bits = bits << 8 | uint8_t(bytes[i]);
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
}

std::string ZdbNDXKey::Encode(const ZdbVariable& value, bool text, uint16_t keyLength,
                              ZdbDatabaseType type)
{
    if (text) {
        // NULL starts as an empty text, so padding turns it into keyLength spaces. A longer text
        // is cut at keyLength.
        std::string s = value.IsNull() ? std::string() : std::string(value.GetString());
        s.resize(keyLength, ' ');
        // Embedded NUL bytes become spaces too, so a key holds no NULs, and Assign's trimming
        // reads back the same text.
        std::replace(s.begin(), s.end(), '\0', ' ');
        return s;
    }
    double d = 0;
    // A NULL number is stored as 0 and reads back as 0, not as NULL. A BIT key stores 1 or 0.
    if (!value.IsNull())
        d = type == ZDB_TYPE_BIT    ? (value.GetBool() ? 1.0 : 0.0)
            : type == ZDB_TYPE_DATE ? value.GetDate()
                                    : value.GetDouble();
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    std::string s(8, '\0');
    Put64(s.data(), bits);
    return s;
}

void ZdbNDXKey::Assign(const ZdbNDXNode& node, bool text)
{
    m_record = node.record;
    if (text) {
        std::string_view s = node.key;
        // Trailing spaces and NULs are not part of the value. An all-blank key therefore reads as
        // NULL, so an empty text and NULL give the same key.
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
            s.remove_suffix(1);
        if (s.empty())
            m_value->PutNull();
        else
            m_value->PutText(s);
        return;
    }
    const double d = Number(node.key);
    switch (m_type) {
    case ZDB_TYPE_DATE: m_value->PutDate(d); break;
    // Any nonzero number reads as true for a BIT column.
    case ZDB_TYPE_BIT: m_value->PutBool(d != 0); break;
    default: m_value->PutDouble(d); break;
    }
}

} // namespace qk
