// QkGlobalName: a class id (GUID) as compound files store it.
//
// The 16 bytes are kept in the on-disk order of a compound file: the first
// three fields little-endian, the last eight bytes as written. The text form
// "{91B54A60-C097-11D0-AA75-00A0248AA7BC}" gives
//   60 4A B5 91  97 C0  D0 11  AA 75 00 A0 24 8A A7 BC
#pragma once

#include "platform/tools/String.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qk {

class QkGlobalName {
public:
    using Bytes = std::array<uint8_t, 16>;

    // The null id (all zero).
    QkGlobalName() = default;
    // From the usual fields: data1-data2-data3-b0b1-b2..b7.
    QkGlobalName(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1, uint8_t b2,
                 uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7);
    // From 16 bytes in on-disk order.
    static QkGlobalName FromBytes(const Bytes& bytes);
    // From "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case);
    // nothing when the text is not of that form.
    static std::optional<QkGlobalName> FromString(std::string_view text);

    [[nodiscard]] const Bytes& GetBytes() const { return m_bytes; }
    [[nodiscard]] bool IsNull() const;
    // Upper-case text form with braces.
    [[nodiscard]] String ToString() const;

    friend bool operator==(const QkGlobalName&, const QkGlobalName&) = default;

private:
    Bytes m_bytes{};
};

} // namespace qk
