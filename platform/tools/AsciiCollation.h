// AsciiCollation: the order one collator gives texts made only of printable
// ASCII characters (0x20 to 0x7E), as one rank per character, so that such
// texts compare without the collator: the first character of different rank
// decides, and a text that is a prefix of the other sorts first.
//
// A table is made only when it provably agrees with the collator: on every
// text of one and two such characters, and when the collator has no
// contraction or expansion among them. That rules out the cases where the
// rank of a character alone would mislead (contractions such as "ch" in
// Czech, ignorable punctuation under "alternate shifted", expansions).
//
// A table made with MakeWithCase also holds the collator's full order, in
// which case decides only between texts that are otherwise equal: each
// character's case rank among the characters of its rank. Its SortKey gives
// such texts keys in that order without the collator.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qk {

class AsciiCollation {
public:
    // Three-way comparison of two texts by the collator being tabled.
    using CompareFn = std::function<int(std::string_view, std::string_view)>;

    // The table for `compare`, or null when the collator's order of
    // printable ASCII texts is not a per-character order.
    static std::unique_ptr<const AsciiCollation> Make(const CompareFn& compare);
    // The table of a collator's full order whose case-blind order is
    // `ignoringCase`'s; `compare` is the full order. Null when the two
    // disagree on any text of one or two printable characters.
    static std::unique_ptr<const AsciiCollation> MakeWithCase(const AsciiCollation& ignoringCase,
                                                              const CompareFn& compare);

    // True when every byte of `text` is a printable ASCII character.
    [[nodiscard]] static bool IsPrintable(std::string_view text)
    {
        // Eight bytes at a time (the short rest in overlapping or repeated
        // loads): a byte below 0x80 is printable when adding 0x60 sets its
        // high bit and adding 1 does not; neither sum carries into the next
        // byte, and any byte from 0x80 up is caught by its own high bit.
        constexpr uint64_t HIGH = 0x8080808080808080u, ONES = 0x0101010101010101u;
        uint64_t bad = 0;
        const auto check = [&bad](uint64_t w) {
            bad |= (w | (w + ONES) | ~(w + 0x60 * ONES)) & HIGH;
        };
        const char* p = text.data();
        const size_t n = text.size();
        const auto load = [](const char* at, size_t bytes) {
            uint64_t w = 0;
            std::memcpy(&w, at, bytes);
            return w;
        };
        if (n >= 8) {
            for (size_t i = 0; i + 8 <= n; i += 8)
                check(load(p + i, 8));
            check(load(p + n - 8, 8));
        } else if (n >= 4) {
            check(load(p, 4) | load(p + n - 4, 4) << 32);
        } else if (n > 0) {
            // Bytes 0, n/2 and n-1 cover a text of one to three.
            check(uint64_t(static_cast<unsigned char>(p[0])) |
                  uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
                  uint64_t(static_cast<unsigned char>(p[n - 1])) << 16 | 0x2020202020000000u);
        }
        return bad == 0;
    }

    // -1, 0 or 1, as the collator answers; both texts must be printable.
    [[nodiscard]] int Compare(std::string_view a, std::string_view b) const
    {
        const size_t n = a.size() < b.size() ? a.size() : b.size();
        for (size_t i = 0; i < n; ++i) {
            const uint8_t ra = m_rank[static_cast<unsigned char>(a[i])];
            const uint8_t rb = m_rank[static_cast<unsigned char>(b[i])];
            if (ra != rb)
                return ra < rb ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

    // The rank of a printable character (equal ranks compare equal).
    [[nodiscard]] uint8_t Rank(char c) const { return m_rank[static_cast<unsigned char>(c)]; }

    // Full-order tables only: a key whose byte order (memcmp, the shorter
    // first on a common prefix) is the full order of printable texts: each
    // character's rank + 1, then a 1, then each one's case rank + 1.
    void SortKey(std::string_view text, std::string& key) const;
    // SortKey's key of `text` appended to `out`; false (`out` as it was)
    // when `text` is not all printable.
    bool AppendSortKey(std::string_view text, std::string& out) const;
    // A printable text whose SortKey is `key` (a text the collator holds
    // equal to the one the key was made of); false when no text has it.
    [[nodiscard]] bool TextOfKey(std::string_view key, std::string& text) const;

private:
    AsciiCollation() = default;

    std::array<uint8_t, 128> m_rank{};
    std::array<uint8_t, 128> m_caseRank{}; // full-order tables only
    // The character of rank r and case rank c at [r * 128 + c]; 0 for none.
    std::array<char, 128 * 128> m_charOf{};
};

} // namespace qk
