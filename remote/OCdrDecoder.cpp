// OCdrDecoder: tagged values and arrays out of an OBuffer.
//
// All bytes are taken through OBuffer::read, which never passes the buffer's
// length; counts are checked with `count > left / size` before any
// multiplication or allocation. A failure restores the position where the
// value began.
#include "remote/OCdrDecoder.h"

#include "remote/CdrBytes.h"
#include "remote/OTarvoStringImpl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qk::remote {

using namespace cdr;

// Reads the tag byte and the value in a single read of 1 + sizeof(T) bytes, so a short buffer
// moves nothing and the position needs no restoring; for an int32 that is 5 bytes, the value taken
// from bytes 1 to 4 in the decoder's byte order.
template <typename T> bool OCdrDecoder::decodeTagged(OBuffer& b, T& v) const
{
    const uint8_t* in = b.read(1 + sizeof(T));
    if (!in) {
        // Zeroed so a failed read never leaves the caller's variable indeterminate.
        v = T{};
        return false;
    }
    v = load<T>(in + 1, m_byteOrder); // in[0] is the tag, taken as the table says
    return true;
}

bool OCdrDecoder::decodeShort(OBuffer& b, int16_t& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeLong(OBuffer& b, int32_t& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeUShort(OBuffer& b, uint16_t& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeULong(OBuffer& b, uint32_t& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeHyper(OBuffer& b, int64_t& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeUHyper(OBuffer& b, uint64_t& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeFloat(OBuffer& b, float& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeDouble(OBuffer& b, double& v) const
{
    return decodeTagged(b, v);
}

bool OCdrDecoder::decodeChar(OBuffer& b, char& v) const
{
    uint8_t byte = 0;
    // The one-byte forms share decodeTagged with a uint8_t, 2 bytes on the wire; on failure byte
    // is already 0, so v becomes 0 too.
    const bool ok = decodeTagged(b, byte);
    v = static_cast<char>(byte);
    return ok;
}

bool OCdrDecoder::decodeByte(OBuffer& b, signed char& v) const
{
    uint8_t byte = 0;
    const bool ok = decodeTagged(b, byte);
    v = static_cast<signed char>(byte);
    return ok;
}

bool OCdrDecoder::decodeOctet(OBuffer& b, unsigned char& v) const
{
    uint8_t byte = 0;
    const bool ok = decodeTagged(b, byte);
    v = byte;
    return ok;
}

bool OCdrDecoder::decodeBoolean(OBuffer& b, int& v) const
{
    uint8_t byte = 0;
    const bool ok = decodeTagged(b, byte);
    // Any nonzero byte reads as 1, so the result is always 0 or 1.
    v = byte != 0;
    return ok;
}

bool OCdrDecoder::decodeEnum(OBuffer& b, int& v) const
{
    uint16_t value = 0;
    // Enums travel as 16 unsigned bits, so v stays within 0..65535 and is never negative.
    const bool ok = decodeTagged(b, value);
    v = value;
    return ok;
}

bool OCdrDecoder::decodeString(OBuffer& b, char*& text) const
{
    text = nullptr;
    const uint32_t start = b.getPosition();
    // The head is read before the length is known; if the bytes that follow are short, the
    // position goes back to start, before the head, not just after it.
    const uint8_t* head = b.read(STRING_HEAD_SIZE);
    if (!head)
        return false;
    const uint16_t length = load<uint16_t>(head + 1, m_byteOrder);
    const uint8_t* bytes = b.read(length);
    if (!bytes) {
        b.setPosition(start);
        return false;
    }
    // An empty string succeeds with text still null and the position past the head; no allocation
    // is made.
    if (length == 0)
        return true;
    // length is at most 65535, so length + 1 cannot wrap.
    text = static_cast<char*>(std::malloc(length + 1u));
    if (!text) {
        b.setPosition(start);
        return false;
    }
    std::memcpy(text, bytes, length);
    text[length] = '\0';
    return true;
}

bool OCdrDecoder::decodeArrayHead(OBuffer& b, uint32_t elementBytes, uint32_t& count) const
{
    count = 0;
    const uint32_t start = b.getPosition();
    const uint8_t* head = b.read(ARRAY_HEAD_SIZE);
    if (!head)
        return false;
    // head[0..2]: enum with the element code, not checked; head[3]: tag 05.
    const uint32_t n = load<uint32_t>(head + 4, m_byteOrder);
    // Dividing instead of multiplying keeps the test free of overflow: with 8-byte elements and 20
    // bytes left, 20 / 8 = 2, so a count of 3 is refused. An elementBytes of 0 skips the test.
    if (elementBytes && n > b.remaining() / elementBytes) {
        b.setPosition(start);
        return false;
    }
    count = n;
    return true;
}

template <typename T, typename Convert>
bool OCdrDecoder::decodeConvertedArray(OBuffer& b, T* p, uint32_t capacity, uint32_t& count,
                                       uint32_t wireSize, Convert convert) const
{
    const uint32_t start = b.getPosition();
    uint32_t n = 0;
    if (!decodeArrayHead(b, wireSize, n))
        return false;
    // decodeArrayHead already proved n <= remaining / wireSize, so n * wireSize is at most the
    // bytes left and fits in 32 bits; read then also succeeds.
    const uint8_t* in = b.read(n * wireSize); // n * wireSize <= bytes left: no overflow
    // Elements past capacity are read with the rest and dropped, so the position still lands after
    // the whole array and count reports n, not stored.
    const uint32_t stored = std::min(n, capacity);
    // A null target is refused only when something would be stored into it; with capacity 0 the
    // array is just skipped.
    if (!in || (stored && !p)) {
        b.setPosition(start);
        count = 0;
        return false;
    }
    for (uint32_t i = 0; i < stored; ++i)
        p[i] = convert(in + uint64_t(i) * wireSize);
    count = n;
    return true;
}

template <typename T>
bool OCdrDecoder::decodeNumberArray(OBuffer& b, T* p, uint32_t capacity, uint32_t& count) const
{
    // One-byte elements have no byte order to apply, so they are copied in a block instead of one
    // at a time.
    if constexpr (sizeof(T) == 1) {
        const uint32_t start = b.getPosition();
        uint32_t n = 0;
        if (!decodeArrayHead(b, 1, n))
            return false;
        const uint8_t* in = b.read(n);
        const uint32_t stored = std::min(n, capacity);
        if (!in || (stored && !p)) {
            b.setPosition(start);
            count = 0;
            return false;
        }
        if (stored)
            std::memcpy(p, in, stored);
        count = n;
        return true;
    } else {
        return decodeConvertedArray(b, p, capacity, count, sizeof(T),
                                    [this](const uint8_t* in) { return load<T>(in, m_byteOrder); });
    }
}

bool OCdrDecoder::decodeShortArray(OBuffer& b, int16_t* p, uint32_t capacity, uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeLongArray(OBuffer& b, int32_t* p, uint32_t capacity, uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeHyperArray(OBuffer& b, int64_t* p, uint32_t capacity, uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeUShortArray(OBuffer& b, uint16_t* p, uint32_t capacity,
                                    uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeULongArray(OBuffer& b, uint32_t* p, uint32_t capacity,
                                   uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeUHyperArray(OBuffer& b, uint64_t* p, uint32_t capacity,
                                    uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeFloatArray(OBuffer& b, float* p, uint32_t capacity, uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeDoubleArray(OBuffer& b, double* p, uint32_t capacity, uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeCharArray(OBuffer& b, char* p, uint32_t capacity, uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeByteArray(OBuffer& b, signed char* p, uint32_t capacity,
                                  uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::decodeOctetArray(OBuffer& b, unsigned char* p, uint32_t capacity,
                                   uint32_t& count) const
{
    return decodeNumberArray(b, p, capacity, count);
}

bool OCdrDecoder::viewOctetArray(OBuffer& b, const uint8_t*& bytes, uint32_t& count) const
{
    const uint32_t start = b.getPosition();
    uint32_t n = 0;
    if (!decodeArrayHead(b, 1, n))
        return false;
    // The returned bytes point into b's block, so they stay valid only while that block's bytes
    // are neither moved by growth nor given back.
    const uint8_t* in = b.read(n);
    if (!in) {
        b.setPosition(start);
        return false;
    }
    bytes = in;
    count = n;
    return true;
}

bool OCdrDecoder::decodeBooleanArray(OBuffer& b, int* p, uint32_t capacity, uint32_t& count) const
{
    return decodeConvertedArray(b, p, capacity, count, 1,
                                [](const uint8_t* in) { return int(in[0] != 0); });
}

bool OCdrDecoder::decodeEnumArray(OBuffer& b, int* p, uint32_t capacity, uint32_t& count) const
{
    return decodeConvertedArray(b, p, capacity, count, 2, [this](const uint8_t* in) {
        return int(load<uint16_t>(in, m_byteOrder));
    });
}

bool OCdrDecoder::decodeStringArray(OBuffer& b, OTarvoString* p, uint32_t capacity,
                                    uint32_t& count) const
{
    const uint32_t start = b.getPosition();
    uint32_t n = 0;
    // STRING_HEAD_SIZE is the least each element can take, so a count that even bare heads could
    // not fill is refused before the loop.
    if (!decodeArrayHead(b, STRING_HEAD_SIZE, n))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        // Every element is decoded, even past capacity, so the position moves over all of them;
        // only the first capacity ones are kept.
        const bool stored = i < capacity;
        char* text = nullptr;
        // A stored slot needs a non-null p and a non-null handle; on either failure the position
        // goes back to the array head and count becomes 0.
        if (!decodeString(b, text) || (stored && (!p || !p[i]))) {
            std::free(text);
            // Elements handed over in earlier iterations keep their texts; only the position and
            // count are reset.
            b.setPosition(start);
            count = 0;
            return false;
        }
        if (!stored) {
            std::free(text);
            continue;
        }
        // decodeString answers null for an empty string, but a stored element always gets its own
        // buffer, here a one-byte "" from calloc.
        if (!text) { // an element of an array is "" rather than null
            text = static_cast<char*>(std::calloc(1, 1));
            if (!text) {
                b.setPosition(start);
                count = 0;
                return false;
            }
        }
        // The handle takes the malloc'ed text as its own, so it is not freed here.
        p[i]->setBuffer(text);
    }
    count = n;
    return true;
}

bool OCdrDecoder::decodeOctetSequence(OBuffer& b, unsigned char*& p, uint32_t& length) const
{
    p = nullptr;
    length = 0;
    const uint32_t start = b.getPosition();
    // The 5-byte head is the tag byte and a 32-bit length, unlike the 16-bit length of strings.
    const uint8_t* head = b.read(5);
    if (!head)
        return false;
    const uint32_t n = load<uint32_t>(head + 1, m_byteOrder);
    // Any 32-bit length is checked by read against the bytes left before malloc, so a large
    // claimed length cannot cause a large allocation.
    const uint8_t* in = b.read(n);
    if (!in) {
        b.setPosition(start);
        return false;
    }
    // A zero length succeeds with p null and length 0, and the position stays after the head.
    if (n == 0)
        return true;
    p = static_cast<unsigned char*>(std::malloc(n));
    if (!p) {
        b.setPosition(start);
        return false;
    }
    std::memcpy(p, in, n);
    length = n;
    return true;
}

} // namespace qk::remote
