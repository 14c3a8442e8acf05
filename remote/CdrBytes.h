// CdrBytes: loads and stores of fixed-width numbers in a chosen byte order,
// shared by OCdrEncoder and OCdrDecoder.
#pragma once

#include "remote/CdrFormat.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qk::remote::cdr {

// The unsigned integer of T's width (float and double by bit pattern).
template <typename T>
using Bits =
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <typename T> inline Bits<T> swapped(Bits<T> v)
{
    if constexpr (sizeof(T) == 1)
        return v;
    else if constexpr (sizeof(T) == 2)
        return __builtin_bswap16(v);
    else if constexpr (sizeof(T) == 4)
        return __builtin_bswap32(v);
    else
        return __builtin_bswap64(v);
}

// True when values of `order` differ from the host's memory order.
inline bool needsSwap(CdrByteOrder order)
{
    const bool wantBig = order == CDR_BIG_ENDIAN;
    return wantBig != (std::endian::native == std::endian::big);
}

template <typename T> inline void store(uint8_t* out, T v, CdrByteOrder order)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
    Bits<T> bits = std::bit_cast<Bits<T>>(v);
    if (needsSwap(order))
        bits = swapped<T>(bits);
    std::memcpy(out, &bits, sizeof bits);
}

template <typename T> inline T load(const uint8_t* in, CdrByteOrder order)
{
    Bits<T> bits;
    std::memcpy(&bits, in, sizeof bits);
    if (needsSwap(order))
        bits = swapped<T>(bits);
    return std::bit_cast<T>(bits);
}

} // namespace qk::remote::cdr
