// CdrKinds: per argument type code, the C++ type of a value and the encoder
// and decoder operations that write and read it - one table for the table
// walk of requests (single values) and for sequences (arrays), so encoding
// and decoding cannot disagree about a type.
#pragma once

#include "remote/CdrFormat.h"
#include "remote/OCdrDecoder.h"
#include "remote/OCdrEncoder.h"
#include "remote/TarvoTypes.h"

#include <cstdint>
#include <optional>

namespace qk::remote::cdr {

// A single tagged value of type T.
template <typename T, bool (OCdrEncoder::*Encode)(OBuffer&, T) const,
          bool (OCdrDecoder::*Decode)(OBuffer&, T&) const>
struct ScalarKind {
    using Type = T;
    static bool encode(const OCdrEncoder& e, OBuffer& b, const void* value)
    {
        return (e.*Encode)(b, *static_cast<const T*>(value));
    }
    static bool decode(const OCdrDecoder& d, OBuffer& b, void* value)
    {
        return (d.*Decode)(b, *static_cast<T*>(value));
    }
};

// Calls f with the ScalarKind of a type code that travels as one tagged
// value (1-15); empty for the other codes.
template <typename F> std::optional<bool> visitScalar(TARVO_TypeCodes code, F&& f)
{
    using E = OCdrEncoder;
    using D = OCdrDecoder;
    switch (code) {
    case TARVO_TYPE_OCTET: return f(ScalarKind<unsigned char, &E::encodeOctet, &D::decodeOctet>{});
    case TARVO_TYPE_BYTE: return f(ScalarKind<signed char, &E::encodeByte, &D::decodeByte>{});
    case TARVO_TYPE_CHAR: return f(ScalarKind<char, &E::encodeChar, &D::decodeChar>{});
    case TARVO_TYPE_LONG:
    case TARVO_TYPE_INT: return f(ScalarKind<int32_t, &E::encodeLong, &D::decodeLong>{});
    case TARVO_TYPE_ULONG:
    case TARVO_TYPE_UINT: return f(ScalarKind<uint32_t, &E::encodeULong, &D::decodeULong>{});
    case TARVO_TYPE_SHORT: return f(ScalarKind<int16_t, &E::encodeShort, &D::decodeShort>{});
    case TARVO_TYPE_USHORT: return f(ScalarKind<uint16_t, &E::encodeUShort, &D::decodeUShort>{});
    case TARVO_TYPE_HYPER: return f(ScalarKind<int64_t, &E::encodeHyper, &D::decodeHyper>{});
    case TARVO_TYPE_UHYPER: return f(ScalarKind<uint64_t, &E::encodeUHyper, &D::decodeUHyper>{});
    case TARVO_TYPE_FLOAT: return f(ScalarKind<float, &E::encodeFloat, &D::decodeFloat>{});
    case TARVO_TYPE_DOUBLE: return f(ScalarKind<double, &E::encodeDouble, &D::decodeDouble>{});
    case TARVO_TYPE_BOOLEAN: return f(ScalarKind<int, &E::encodeBoolean, &D::decodeBoolean>{});
    case TARVO_TYPE_ENUM: return f(ScalarKind<int, &E::encodeEnum, &D::decodeEnum>{});
    default: return std::nullopt;
    }
}

// The elements of a sequence of a type that travels as one array: T in
// memory, WIRE bytes at least per element on the wire.
template <typename T, uint32_t WIRE,
          bool (OCdrEncoder::*Encode)(OBuffer&, const T*, uint32_t) const,
          bool (OCdrDecoder::*Decode)(OBuffer&, T*, uint32_t, uint32_t&) const>
struct ArrayKind {
    using Type = T;
    static constexpr uint32_t WIRE_SIZE = WIRE;
    static bool encode(const OCdrEncoder& e, OBuffer& b, const void* elements, uint32_t count)
    {
        return (e.*Encode)(b, static_cast<const T*>(elements), count);
    }
    // At most `capacity` elements are stored; the others are read and dropped.
    static bool decode(const OCdrDecoder& d, OBuffer& b, void* elements, uint32_t capacity)
    {
        uint32_t received = 0;
        return (d.*Decode)(b, static_cast<T*>(elements), capacity, received);
    }
};

// Calls f with the ArrayKind of a sequence type that travels as one array
// (1-15 and 17); empty for the other codes.
template <typename F> std::optional<bool> visitArray(TARVO_TypeCodes type, F&& f)
{
    using E = OCdrEncoder;
    using D = OCdrDecoder;
    switch (type) {
    case TARVO_TYPE_OCTET:
        return f(ArrayKind<unsigned char, 1, &E::encodeOctetArray, &D::decodeOctetArray>{});
    case TARVO_TYPE_BYTE:
        return f(ArrayKind<signed char, 1, &E::encodeByteArray, &D::decodeByteArray>{});
    case TARVO_TYPE_CHAR: return f(ArrayKind<char, 1, &E::encodeCharArray, &D::decodeCharArray>{});
    case TARVO_TYPE_LONG:
    case TARVO_TYPE_INT:
        return f(ArrayKind<int32_t, 4, &E::encodeLongArray, &D::decodeLongArray>{});
    case TARVO_TYPE_ULONG:
    case TARVO_TYPE_UINT:
        return f(ArrayKind<uint32_t, 4, &E::encodeULongArray, &D::decodeULongArray>{});
    case TARVO_TYPE_SHORT:
        return f(ArrayKind<int16_t, 2, &E::encodeShortArray, &D::decodeShortArray>{});
    case TARVO_TYPE_USHORT:
        return f(ArrayKind<uint16_t, 2, &E::encodeUShortArray, &D::decodeUShortArray>{});
    case TARVO_TYPE_HYPER:
        return f(ArrayKind<int64_t, 8, &E::encodeHyperArray, &D::decodeHyperArray>{});
    case TARVO_TYPE_UHYPER:
        return f(ArrayKind<uint64_t, 8, &E::encodeUHyperArray, &D::decodeUHyperArray>{});
    case TARVO_TYPE_FLOAT:
        return f(ArrayKind<float, 4, &E::encodeFloatArray, &D::decodeFloatArray>{});
    case TARVO_TYPE_DOUBLE:
        return f(ArrayKind<double, 8, &E::encodeDoubleArray, &D::decodeDoubleArray>{});
    case TARVO_TYPE_BOOLEAN:
        return f(ArrayKind<int, 1, &E::encodeBooleanArray, &D::decodeBooleanArray>{});
    case TARVO_TYPE_ENUM: return f(ArrayKind<int, 2, &E::encodeEnumArray, &D::decodeEnumArray>{});
    case TARVO_TYPE_STRING:
        return f(ArrayKind<OTarvoString, STRING_HEAD_SIZE, &E::encodeStringArray,
                           &D::decodeStringArray>{});
    default: return std::nullopt;
    }
}

} // namespace qk::remote::cdr
