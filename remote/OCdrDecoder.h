// OCdrDecoder: reads tagged values and arrays (format in CdrFormat.h) from an
// OBuffer's position; the bounds-checked reader of every received argument.
#pragma once

#include "remote/CdrFormat.h"
#include "remote/OBuffer.h"
#include "remote/TarvoTypes.h"

#include <cstdint>

namespace qk::remote {

// Every operation answers whether a sound value was read. Tag bytes and
// element codes are skipped unchecked (the caller's table decides the type).
// On failure a single value is set to 0 (a text to null), an array's count to
// 0, and the position is left where the failing value began, so nothing
// indeterminate ever reaches the caller. A length or count is refused before
// any allocation when the bytes left cannot hold it. The decoder keeps no
// state besides the byte order.
class OCdrDecoder {
public:
    OCdrDecoder() = default;
    explicit OCdrDecoder(CdrByteOrder order) : m_byteOrder(order) {}

    [[nodiscard]] CdrByteOrder byteOrder() const { return m_byteOrder; }

    bool decodeShort(OBuffer& b, int16_t& v) const;
    bool decodeLong(OBuffer& b, int32_t& v) const;
    bool decodeUShort(OBuffer& b, uint16_t& v) const;
    bool decodeULong(OBuffer& b, uint32_t& v) const;
    bool decodeHyper(OBuffer& b, int64_t& v) const;
    bool decodeUHyper(OBuffer& b, uint64_t& v) const;
    bool decodeFloat(OBuffer& b, float& v) const;
    bool decodeDouble(OBuffer& b, double& v) const;
    bool decodeChar(OBuffer& b, char& v) const;
    bool decodeByte(OBuffer& b, signed char& v) const;
    bool decodeOctet(OBuffer& b, unsigned char& v) const;
    // A malloc'ed NUL-terminated copy (the caller frees it), null for length 0.
    bool decodeString(OBuffer& b, char*& text) const;
    // 0 or 1.
    bool decodeBoolean(OBuffer& b, int& v) const;
    // 0..65535.
    bool decodeEnum(OBuffer& b, int& v) const;

    // Arrays: `count` receives the number of elements received; at most
    // `capacity` of them are stored, the others are read and dropped, so the
    // values after the array stay in place.
    bool decodeShortArray(OBuffer& b, int16_t* p, uint32_t capacity, uint32_t& count) const;
    bool decodeLongArray(OBuffer& b, int32_t* p, uint32_t capacity, uint32_t& count) const;
    bool decodeHyperArray(OBuffer& b, int64_t* p, uint32_t capacity, uint32_t& count) const;
    bool decodeUShortArray(OBuffer& b, uint16_t* p, uint32_t capacity, uint32_t& count) const;
    bool decodeULongArray(OBuffer& b, uint32_t* p, uint32_t capacity, uint32_t& count) const;
    bool decodeUHyperArray(OBuffer& b, uint64_t* p, uint32_t capacity, uint32_t& count) const;
    bool decodeFloatArray(OBuffer& b, float* p, uint32_t capacity, uint32_t& count) const;
    bool decodeDoubleArray(OBuffer& b, double* p, uint32_t capacity, uint32_t& count) const;
    bool decodeCharArray(OBuffer& b, char* p, uint32_t capacity, uint32_t& count) const;
    bool decodeByteArray(OBuffer& b, signed char* p, uint32_t capacity, uint32_t& count) const;
    bool decodeOctetArray(OBuffer& b, unsigned char* p, uint32_t capacity, uint32_t& count) const;
    // An octet array's bytes where they lie in `b` (no copy); false (and no
    // move) when the array is not whole.
    bool viewOctetArray(OBuffer& b, const uint8_t*& bytes, uint32_t& count) const;
    // Each stored element handle gets a malloc'ed copy as its owned text, also
    // for length 0 (""); a null element handle among the stored ones fails.
    bool decodeStringArray(OBuffer& b, OTarvoString* p, uint32_t capacity, uint32_t& count) const;
    bool decodeBooleanArray(OBuffer& b, int* p, uint32_t capacity, uint32_t& count) const;
    bool decodeEnumArray(OBuffer& b, int* p, uint32_t capacity, uint32_t& count) const;
    // A malloc'ed block of the received length (the caller frees it; null for
    // length 0).
    bool decodeOctetSequence(OBuffer& b, unsigned char*& p, uint32_t& length) const;

    // The array head (element code skipped) with a count that `elementBytes`
    // per element can fit in the bytes left; the position is after the head.
    bool decodeArrayHead(OBuffer& b, uint32_t elementBytes, uint32_t& count) const;

private:
    template <typename T> bool decodeTagged(OBuffer& b, T& v) const;
    template <typename T>
    bool decodeNumberArray(OBuffer& b, T* p, uint32_t capacity, uint32_t& count) const;
    template <typename T, typename Convert>
    bool decodeConvertedArray(OBuffer& b, T* p, uint32_t capacity, uint32_t& count,
                              uint32_t wireSize, Convert convert) const;

    CdrByteOrder m_byteOrder = CDR_BIG_ENDIAN;
};

} // namespace qk::remote
