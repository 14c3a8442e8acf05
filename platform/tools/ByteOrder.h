// ByteOrder: whole integers written as bytes in a chosen byte order,
// little-endian unless asked: the writing side of BinaryReader's bytes form.
//
// `PutN` stores a value in the N/8 bytes at a position the caller owns (a
// block, a header, a byte of a std::string); `AppendN` adds them to the end
// of a byte string. Nothing is checked: the caller has the room.
#pragma once

#include "platform/tools/QkStream.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qk {

// `v` into the sizeof(T) bytes at `at`.
template <std::unsigned_integral T>
void PutUInt(void* at, T v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    auto* p = static_cast<unsigned char*>(at);
    for (size_t i = 0; i < sizeof(T); ++i) {
        p[order == NumberFormat::LITTLEENDIAN ? i : sizeof(T) - 1 - i] = uint8_t(v & 0xFF);
        v = T(v >> 8);
    }
}

inline void Put16(void* at, uint16_t v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    PutUInt(at, v, order);
}
inline void Put32(void* at, uint32_t v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    PutUInt(at, v, order);
}
inline void Put64(void* at, uint64_t v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    PutUInt(at, v, order);
}

// `v` added to the end of `out`.
template <std::unsigned_integral T>
void AppendUInt(std::string& out, T v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    char bytes[sizeof(T)];
    PutUInt(bytes, v, order);
    out.append(bytes, sizeof bytes);
}

inline void Append16(std::string& out, uint16_t v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    AppendUInt(out, v, order);
}
inline void Append32(std::string& out, uint32_t v, NumberFormat order = NumberFormat::LITTLEENDIAN)
{
    AppendUInt(out, v, order);
}

} // namespace qk
