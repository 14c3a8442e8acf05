// libFuzzer target: the value decoder over arbitrary bytes. The first byte
// picks the byte order; then each step's selector byte picks one decode
// operation (and an array capacity) until the buffer is used up or a decode
// fails. Everything a decode allocates is freed again.
#include "remote/OCdrDecoder.h"
#include "remote/OTarvoStringImpl.h"

#include <cstdint>
#include <cstdlib>

using namespace qk::remote;

namespace {

// This is a pointer to a decoder member that fills up to the given capacity of elements and
// reports how many it decoded through the last parameter.
template <typename T>
using ArrayDecode = bool (OCdrDecoder::*)(OBuffer&, T*, uint32_t, uint32_t&) const;

// One array decoded into room for 16 elements, `capacity` of them kept.
template <typename T>
bool decodeInto(const OCdrDecoder& d, OBuffer& b, uint32_t capacity, ArrayDecode<T> decode)
{
    // The elements are zero-initialised, and the capacity never exceeds 14, so a decode stays
    // inside these 16 slots.
    T elements[16] = {};
    uint32_t count = 0;
    return (d.*decode)(b, elements, capacity, count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Fewer than 2 bytes leaves no selector after the byte-order byte. The 1 MiB cap also keeps
    // the uint32_t cast below from truncating.
    if (size < 2 || size > (1u << 20))
        return 0;
    // An odd first byte selects big endian; an even one selects little endian.
    const OCdrDecoder d(data[0] & 1 ? CDR_BIG_ENDIAN : CDR_LITTLE_ENDIAN);
    OBuffer b(data + 1, uint32_t(size - 1));
    b.setPosition(0);
    // The 16 string objects live on the stack for the whole run, and the handles array gives
    // decodeStringArray the OTarvoString slots it fills.
    OTarvoStringImpl strings[16];
    OTarvoString handles[16];
    for (int i = 0; i < 16; ++i)
        handles[i] = &strings[i];
    bool ok = true;
    // Each step reads at least its selector byte, so the loop ends once the buffer is used up or
    // at the first failed decode.
    while (ok && b.remaining() > 0) {
        const uint8_t* selector = b.read(1);
        // For example, selector 229 gives 229 >> 5 = 7, so the capacity is 14; 229 % 24 = 13, so
        // this step decodes a short array.
        const uint32_t capacity = *selector >> 5 << 1; // 0..14, at most the arrays' 16
        switch (*selector % 24) {
        case 0: {
            int16_t v;
            ok = d.decodeShort(b, v);
            break;
        }
        case 1: {
            int32_t v;
            ok = d.decodeLong(b, v);
            break;
        }
        case 2: {
            uint16_t v;
            ok = d.decodeUShort(b, v);
            break;
        }
        case 3: {
            uint32_t v;
            ok = d.decodeULong(b, v);
            break;
        }
        case 4: {
            int64_t v;
            ok = d.decodeHyper(b, v);
            break;
        }
        case 5: {
            uint64_t v;
            ok = d.decodeUHyper(b, v);
            break;
        }
        case 6: {
            float v;
            ok = d.decodeFloat(b, v);
            break;
        }
        case 7: {
            double v;
            ok = d.decodeDouble(b, v);
            break;
        }
        case 8: {
            char v;
            ok = d.decodeChar(b, v);
            break;
        }
        case 9: {
            int v;
            // A decoded boolean outside 0 and 1 counts as a failure, which matches the wire rule
            // that booleans travel as 0 or 1.
            ok = d.decodeBoolean(b, v) && (v == 0 || v == 1);
            break;
        }
        case 10: {
            int v;
            // An enum outside 0..65535 is treated as a failed decode.
            ok = d.decodeEnum(b, v) && v >= 0 && v <= 0xFFFF;
            break;
        }
        case 11: {
            char* text = nullptr;
            ok = d.decodeString(b, text);
            // The text is freed whether or not the decode succeeded, and freeing a null pointer is
            // harmless.
            std::free(text);
            break;
        }
        case 12: {
            unsigned char* octets = nullptr;
            uint32_t length = 0;
            ok = d.decodeOctetSequence(b, octets, length);
            std::free(octets);
            break;
        }
        case 13: ok = decodeInto<int16_t>(d, b, capacity, &OCdrDecoder::decodeShortArray); break;
        case 14: ok = decodeInto<int32_t>(d, b, capacity, &OCdrDecoder::decodeLongArray); break;
        case 15: ok = decodeInto<int64_t>(d, b, capacity, &OCdrDecoder::decodeHyperArray); break;
        case 16: ok = decodeInto<float>(d, b, capacity, &OCdrDecoder::decodeFloatArray); break;
        case 17: ok = decodeInto<double>(d, b, capacity, &OCdrDecoder::decodeDoubleArray); break;
        case 18: ok = decodeInto<char>(d, b, capacity, &OCdrDecoder::decodeCharArray); break;
        case 19: ok = decodeInto<int>(d, b, capacity, &OCdrDecoder::decodeBooleanArray); break;
        case 20: ok = decodeInto<int>(d, b, capacity, &OCdrDecoder::decodeEnumArray); break;
        case 21:
            ok = decodeInto<unsigned char>(d, b, capacity, &OCdrDecoder::decodeOctetArray);
            break;
        case 22: {
            uint32_t count = 0;
            ok = d.decodeStringArray(b, handles, capacity, count);
            break;
        }
        default: {
            uint32_t count = 0;
            // Only selector remainder 23 reaches this case. The head may announce at most 1 +
            // capacity elements, which is 1..15, and the count must not exceed the bytes left.
            ok = d.decodeArrayHead(b, 1 + capacity, count) && count <= b.remaining();
            break;
        }
        }
    }
    // libFuzzer expects 0 from every run, so a failed decode only ends the loop.
    return 0;
}
