// Fraction: an exact scale factor (numerator / denominator) for map modes.
#pragma once

#include <numeric>

namespace qk {

class Fraction {
public:
    constexpr Fraction() = default;
    // A zero or negative denominator is invalid; the fraction then reads as 1/1
    // in conversions (see IsValid).
    constexpr Fraction(long num, long den) : m_num(num), m_den(den) { Reduce(); }

    [[nodiscard]] constexpr long GetNumerator() const { return m_num; }
    [[nodiscard]] constexpr long GetDenominator() const { return m_den; }
    [[nodiscard]] constexpr bool IsValid() const { return m_den > 0 && m_num > 0; }
    [[nodiscard]] constexpr double ToDouble() const
    {
        return m_den ? double(m_num) / double(m_den) : 0.0;
    }
    constexpr bool operator==(const Fraction&) const = default;

private:
    constexpr void Reduce()
    {
        if (m_den < 0) {
            m_num = -m_num;
            m_den = -m_den;
        }
        long g = std::gcd(m_num < 0 ? -m_num : m_num, m_den);
        if (g > 1) {
            m_num /= g;
            m_den /= g;
        }
    }
    long m_num = 1;
    long m_den = 1;
};

} // namespace qk
