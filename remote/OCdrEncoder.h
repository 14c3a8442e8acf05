// OCdrEncoder: writes tagged values and arrays (format in CdrFormat.h) at an
// OBuffer's position.
#pragma once

#include "remote/CdrFormat.h"
#include "remote/OBuffer.h"
#include "remote/TarvoTypes.h"

#include <cstdint>

namespace qk::remote {

// Every operation answers whether the value was written. A refused value
// (string of 65536 bytes or more, enum outside 0..65535, a buffer past
// OBuffer::MAX_LENGTH) writes nothing. The encoder keeps no state besides the
// byte order.
class OCdrEncoder {
public:
    OCdrEncoder() = default;
    explicit OCdrEncoder(CdrByteOrder order) : m_byteOrder(order) {}

    [[nodiscard]] CdrByteOrder byteOrder() const { return m_byteOrder; }

    bool encodeShort(OBuffer& b, int16_t v) const;
    bool encodeLong(OBuffer& b, int32_t v) const;
    bool encodeUShort(OBuffer& b, uint16_t v) const;
    bool encodeULong(OBuffer& b, uint32_t v) const;
    bool encodeHyper(OBuffer& b, int64_t v) const;
    bool encodeUHyper(OBuffer& b, uint64_t v) const;
    bool encodeFloat(OBuffer& b, float v) const;
    bool encodeDouble(OBuffer& b, double v) const;
    bool encodeChar(OBuffer& b, char v) const;
    bool encodeByte(OBuffer& b, signed char v) const;
    bool encodeOctet(OBuffer& b, unsigned char v) const;
    // Null travels as length 0, like "".
    bool encodeString(OBuffer& b, const char* text) const;
    bool encodeBoolean(OBuffer& b, int v) const;
    bool encodeEnum(OBuffer& b, int v) const;

    bool encodeShortArray(OBuffer& b, const int16_t* p, uint32_t count) const;
    bool encodeLongArray(OBuffer& b, const int32_t* p, uint32_t count) const;
    bool encodeHyperArray(OBuffer& b, const int64_t* p, uint32_t count) const;
    bool encodeUShortArray(OBuffer& b, const uint16_t* p, uint32_t count) const;
    bool encodeULongArray(OBuffer& b, const uint32_t* p, uint32_t count) const;
    bool encodeUHyperArray(OBuffer& b, const uint64_t* p, uint32_t count) const;
    bool encodeFloatArray(OBuffer& b, const float* p, uint32_t count) const;
    bool encodeDoubleArray(OBuffer& b, const double* p, uint32_t count) const;
    bool encodeCharArray(OBuffer& b, const char* p, uint32_t count) const;
    bool encodeByteArray(OBuffer& b, const signed char* p, uint32_t count) const;
    // Elements are string handles; a null handle or text travels as length 0.
    bool encodeStringArray(OBuffer& b, const OTarvoString* p, uint32_t count) const;
    bool encodeBooleanArray(OBuffer& b, const int* p, uint32_t count) const;
    bool encodeEnumArray(OBuffer& b, const int* p, uint32_t count) const;
    bool encodeOctetArray(OBuffer& b, const unsigned char* p, uint32_t count) const;
    bool encodeOctetSequence(OBuffer& b, const unsigned char* p, uint32_t length) const;
    // Only the head of an array of `count` elements of `code`; the elements
    // are the caller's to send after it.
    bool encodeArrayHead(OBuffer& b, uint16_t code, uint32_t count) const;

private:
    template <typename T> bool encodeTagged(OBuffer& b, uint8_t tag, T v) const;
    template <typename T>
    bool encodeNumberArray(OBuffer& b, uint16_t code, const T* p, uint32_t count) const;
    // The head and room for `count` elements of wireSize bytes; null (buffer
    // as it was) when they do not fit.
    uint8_t* reserveArray(OBuffer& b, uint16_t code, uint32_t count, uint32_t wireSize) const;
    // The head, then `write` for each element into its wireSize bytes.
    template <typename T, typename Write>
    bool encodeConvertedArray(OBuffer& b, uint16_t code, const T* p, uint32_t count,
                              uint32_t wireSize, Write write) const;

    CdrByteOrder m_byteOrder = CDR_BIG_ENDIAN;
};

} // namespace qk::remote
