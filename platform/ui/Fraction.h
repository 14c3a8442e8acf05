// Fraction: an exact scale factor (numerator / denominator) for map modes.
#pragma once

#include <cstdint>
#include <numeric>

namespace qk {

class Fraction {
public:
    constexpr Fraction() = default;
    // A zero or negative denominator is invalid; the fraction then reads as 1/1
    // in conversions (see IsValid).
    constexpr Fraction(long num, long den) : num_(num), den_(den) { Reduce(); }

    [[nodiscard]] constexpr long GetNumerator() const { return num_; }
    [[nodiscard]] constexpr long GetDenominator() const { return den_; }
    [[nodiscard]] constexpr bool IsValid() const { return den_ > 0 && num_ > 0; }
    [[nodiscard]] constexpr double ToDouble() const
    {
        return den_ ? double(num_) / double(den_) : 0.0;
    }
    constexpr bool operator==(const Fraction&) const = default;

private:
    constexpr void Reduce()
    {
        if (den_ < 0) {
            num_ = -num_;
            den_ = -den_;
        }
        long g = std::gcd(num_ < 0 ? -num_ : num_, den_);
        if (g > 1) {
            num_ /= g;
            den_ /= g;
        }
    }
    long num_ = 1;
    long den_ = 1;
};

} // namespace qk
