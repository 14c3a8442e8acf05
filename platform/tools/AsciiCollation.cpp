// AsciiCollation: ranking the printable ASCII characters by a collator and
// checking the ranks against it.
//
// Invariant: a table exists only when, for every pair of texts of one or two
// printable characters, the ranks and the collator give the same answer.
#include "platform/tools/AsciiCollation.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qk {

namespace {

constexpr char FIRST = 0x20;
constexpr char LAST = 0x7E;

} // namespace

std::unique_ptr<const AsciiCollation> AsciiCollation::Make(const CompareFn& compare)
{
    std::unique_ptr<AsciiCollation> table(new AsciiCollation());

    // Rank the single characters; characters the collator finds equal (the
    // two cases of a letter when case is ignored) share a rank.
    std::vector<char> chars;
    for (char c = FIRST; c <= LAST; ++c)
        chars.push_back(c);
    std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) {
        return compare(std::string_view(&a, 1), std::string_view(&b, 1)) < 0;
    });
    uint8_t rank = 1;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i > 0) {
            const int c =
                compare(std::string_view(&chars[i - 1], 1), std::string_view(&chars[i], 1));
            if (c > 0)
                return nullptr; // the collator's own answers are not an order
            if (c < 0)
                ++rank;
        }
        table->m_rank[static_cast<unsigned char>(chars[i])] = rank;
    }

    // Every text of one and two characters, in rank order; the collator must
    // agree on each neighbouring pair, ties included. Within a total order
    // that makes the two orders the same on all these texts.
    std::vector<std::string> texts;
    for (char a = FIRST; a <= LAST; ++a) {
        texts.emplace_back(1, a);
        for (char b = FIRST; b <= LAST; ++b)
            texts.push_back(std::string{a, b});
    }
    const AsciiCollation& t = *table;
    std::sort(texts.begin(), texts.end(),
              [&](const std::string& a, const std::string& b) { return t.Compare(a, b) < 0; });
    for (size_t i = 1; i < texts.size(); ++i) {
        if (compare(texts[i - 1], texts[i]) != t.Compare(texts[i - 1], texts[i]))
            return nullptr;
    }
    return table;
}

} // namespace qk
