// OCdrEncoder: tagged values and arrays into an OBuffer.
//
// Values are appended at the buffer's position (its end while a request is
// being built). Each operation reserves its encoded size with OBuffer::extend
// and fills it; a refused or failed write leaves the buffer as it was (an
// array written in steps is cut back to where it began).
#include "remote/OCdrEncoder.h"

#include "remote/CdrBytes.h"
#include "remote/OTarvoStringImpl.h"

#include <cstring>

namespace qk::remote {

using namespace cdr;

// Writes one tag byte and then v in m_byteOrder, reserved together with a single extend. For
// example, encodeLong takes 1 + 4 = 5 bytes. When extend returns null, nothing has been written
// and false comes back.
template <typename T> bool OCdrEncoder::encodeTagged(OBuffer& b, uint8_t tag, T v) const
{
    uint8_t* out = b.extend(1 + sizeof(T));
    if (!out)
        return false;
    out[0] = tag;
    store(out + 1, v, m_byteOrder);
    return true;
}

bool OCdrEncoder::encodeShort(OBuffer& b, int16_t v) const
{
    return encodeTagged(b, TAG_SHORT, v);
}

bool OCdrEncoder::encodeLong(OBuffer& b, int32_t v) const
{
    return encodeTagged(b, TAG_LONG, v);
}

bool OCdrEncoder::encodeUShort(OBuffer& b, uint16_t v) const
{
    return encodeTagged(b, TAG_USHORT, v);
}

bool OCdrEncoder::encodeULong(OBuffer& b, uint32_t v) const
{
    return encodeTagged(b, TAG_ULONG, v);
}

bool OCdrEncoder::encodeHyper(OBuffer& b, int64_t v) const
{
    return encodeTagged(b, TAG_HYPER, v);
}

bool OCdrEncoder::encodeUHyper(OBuffer& b, uint64_t v) const
{
    return encodeTagged(b, TAG_UHYPER, v);
}

bool OCdrEncoder::encodeFloat(OBuffer& b, float v) const
{
    return encodeTagged(b, TAG_FLOAT, v);
}

bool OCdrEncoder::encodeDouble(OBuffer& b, double v) const
{
    return encodeTagged(b, TAG_DOUBLE, v);
}

bool OCdrEncoder::encodeChar(OBuffer& b, char v) const
{
    // The cast makes a char travel as one byte after its tag, so the value takes 2 bytes in all.
    return encodeTagged(b, TAG_CHAR, static_cast<uint8_t>(v));
}

bool OCdrEncoder::encodeByte(OBuffer& b, signed char v) const
{
    return encodeTagged(b, TAG_BYTE, static_cast<uint8_t>(v));
}

bool OCdrEncoder::encodeOctet(OBuffer& b, unsigned char v) const
{
    return encodeTagged(b, TAG_OCTET, static_cast<uint8_t>(v));
}

bool OCdrEncoder::encodeBoolean(OBuffer& b, int v) const
{
    // Any nonzero int is sent as 1; for example, 7 goes out as tag, 01.
    return encodeTagged(b, TAG_BOOLEAN, static_cast<uint8_t>(v != 0));
}

bool OCdrEncoder::encodeEnum(OBuffer& b, int v) const
{
    // The range is checked before anything is reserved, so a refused enum leaves the buffer
    // untouched. An accepted value travels as 2 bytes.
    if (v < 0 || v > MAX_ENUM)
        return false;
    return encodeTagged(b, TAG_ENUM, static_cast<uint16_t>(v));
}

bool OCdrEncoder::encodeString(OBuffer& b, const char* text) const
{
    // Null text takes the same path as "" and is sent with length 0.
    const size_t length = text ? std::strlen(text) : 0;
    // This check must come before the length is narrowed to the 16-bit field stored at out + 1.
    if (length > MAX_STRING_LENGTH)
        return false;
    uint8_t* out = b.extend(static_cast<uint32_t>(STRING_HEAD_SIZE + length));
    if (!out)
        return false;
    out[0] = TAG_STRING;
    store(out + 1, static_cast<uint16_t>(length), m_byteOrder);
    // Zero length skips the copy, so null text is never read. No terminating zero byte is sent.
    if (length)
        std::memcpy(out + STRING_HEAD_SIZE, text, length);
    return true;
}

bool OCdrEncoder::encodeArrayHead(OBuffer& b, uint16_t code, uint32_t count) const
{
    // The head is two tagged values: the element code as an enum at offsets 0 to 2 and the count
    // as a ulong at offsets 3 to 7.
    uint8_t* out = b.extend(ARRAY_HEAD_SIZE);
    if (!out)
        return false;
    out[0] = TAG_ENUM;
    store(out + 1, code, m_byteOrder);
    out[3] = TAG_ULONG;
    store(out + 4, count, m_byteOrder);
    return true;
}

uint8_t* OCdrEncoder::reserveArray(OBuffer& b, uint16_t code, uint32_t count,
                                   uint32_t wireSize) const
{
    // The product is taken in 64 bits so it cannot wrap. For example, count 0x40000000 with
    // wireSize 8 gives 2^33, which would wrap to 0 in 32 bits.
    const uint64_t bytes = uint64_t(count) * wireSize;
    if (bytes > OBuffer::MAX_LENGTH)
        return nullptr;
    // The start is kept so that a head that fit can be cut away when the body then does not fit.
    const uint32_t start = b.getPosition();
    uint8_t* out = nullptr;
    // Short-circuit: out stays null when the head fails, and in both failure cases the buffer is
    // cut back to start.
    if (!encodeArrayHead(b, code, count) || !(out = b.extend(static_cast<uint32_t>(bytes))))
        b.truncate(start);
    return out;
}

template <typename T, typename Write>
bool OCdrEncoder::encodeConvertedArray(OBuffer& b, uint16_t code, const T* p, uint32_t count,
                                       uint32_t wireSize, Write write) const
{
    // A null p is accepted only with count 0, which writes just a head with count 0.
    if (count && !p)
        return false;
    uint8_t* out = reserveArray(b, code, count, wireSize);
    if (!out)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        write(out + uint64_t(i) * wireSize, p[i]);
    return true;
}

template <typename T>
bool OCdrEncoder::encodeNumberArray(OBuffer& b, uint16_t code, const T* p, uint32_t count) const
{
    // One-byte elements need no byte-order conversion.
    if constexpr (sizeof(T) == 1) {
        // Bytes go as they are, in one copy.
        if (count && !p)
            return false;
        uint8_t* out = reserveArray(b, code, count, 1);
        // With count 0 the copy is skipped, so a null p is never read.
        if (out && count)
            std::memcpy(out, p, count);
        return out != nullptr;
    } else {
        // Wider elements are each stored at i * sizeof(T) in m_byteOrder.
        return encodeConvertedArray(b, code, p, count, sizeof(T),
                                    [this](uint8_t* out, T v) { store(out, v, m_byteOrder); });
    }
}

bool OCdrEncoder::encodeShortArray(OBuffer& b, const int16_t* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_SHORT, p, count);
}

bool OCdrEncoder::encodeLongArray(OBuffer& b, const int32_t* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_LONG, p, count);
}

bool OCdrEncoder::encodeHyperArray(OBuffer& b, const int64_t* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_HYPER, p, count);
}

bool OCdrEncoder::encodeUShortArray(OBuffer& b, const uint16_t* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_USHORT, p, count);
}

bool OCdrEncoder::encodeULongArray(OBuffer& b, const uint32_t* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_ULONG, p, count);
}

bool OCdrEncoder::encodeUHyperArray(OBuffer& b, const uint64_t* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_UHYPER, p, count);
}

bool OCdrEncoder::encodeFloatArray(OBuffer& b, const float* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_FLOAT, p, count);
}

bool OCdrEncoder::encodeDoubleArray(OBuffer& b, const double* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_DOUBLE, p, count);
}

bool OCdrEncoder::encodeCharArray(OBuffer& b, const char* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_CHAR, p, count);
}

bool OCdrEncoder::encodeByteArray(OBuffer& b, const signed char* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_BYTE, p, count);
}

bool OCdrEncoder::encodeOctetArray(OBuffer& b, const unsigned char* p, uint32_t count) const
{
    return encodeNumberArray(b, ARRAY_OCTET, p, count);
}

bool OCdrEncoder::encodeBooleanArray(OBuffer& b, const int* p, uint32_t count) const
{
    // Each element becomes a single byte, 1 for any nonzero value and 0 otherwise.
    return encodeConvertedArray(b, ARRAY_BOOLEAN, p, count, 1,
                                [](uint8_t* out, int v) { out[0] = v != 0; });
}

bool OCdrEncoder::encodeEnumArray(OBuffer& b, const int* p, uint32_t count) const
{
    // Every element is checked before anything is reserved, so one out-of-range value writes
    // nothing. A null p is left to encodeConvertedArray to refuse.
    for (uint32_t i = 0; p && i < count; ++i) {
        if (p[i] < 0 || p[i] > MAX_ENUM)
            return false;
    }
    // Each enum takes 2 bytes on the wire, so an array of 3 enums has a 6-byte body after its
    // head.
    return encodeConvertedArray(b, ARRAY_ENUM, p, count, 2, [this](uint8_t* out, int v) {
        store(out, static_cast<uint16_t>(v), m_byteOrder);
    });
}

bool OCdrEncoder::encodeStringArray(OBuffer& b, const OTarvoString* p, uint32_t count) const
{
    if (count && !p)
        return false;
    // Strings differ in size, so the array is written one element at a time, and start is kept to
    // undo a partial write.
    const uint32_t start = b.getPosition();
    bool ok = encodeArrayHead(b, ARRAY_STRING, count);
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = encodeString(b, p[i] ? p[i]->text : nullptr);
    // The truncate removes the head and every string already written.
    if (!ok)
        b.truncate(start);
    return ok;
}

bool OCdrEncoder::encodeOctetSequence(OBuffer& b, const unsigned char* p, uint32_t length) const
{
    // Checking against MAX_LENGTH - 5 keeps 5 + length both within the limit and free of 32-bit
    // wrap.
    if (length > OBuffer::MAX_LENGTH - 5 || (length && !p))
        return false;
    uint8_t* out = b.extend(5 + length);
    if (!out)
        return false;
    out[0] = TAG_OCTET_SEQUENCE;
    // The 5-byte head is a tag and a 32-bit length, unlike the 16-bit length used for strings.
    store(out + 1, length, m_byteOrder);
    if (length)
        std::memcpy(out + 5, p, length);
    return true;
}

} // namespace qk::remote
