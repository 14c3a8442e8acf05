// The pseudo-random generator of the pop-art effect: integers 0 to 32767,
// seeded from the current time in seconds (low 16 bits).
#pragma once

#include <cstdint>
#include <optional>

namespace zim {

class ZimRandom {
public:
    explicit ZimRandom(uint32_t seed) : m_state(seed) {}
    // The next value, 0 .. 32767.
    uint16_t Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return uint16_t((m_state >> 16) & 0x7fff);
    }

    // The low 16 bits of the current time in seconds, or the fixed seed when one is set.
    static uint32_t TimeSeed();
    // Makes TimeSeed answer seed (for repeatable runs); nullopt goes back to the clock.
    static void SetFixedSeed(std::optional<uint32_t> seed);

private:
    uint32_t m_state;
};

} // namespace zim
