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

std::unique_ptr<const AsciiCollation>
AsciiCollation::MakeWithCase(const AsciiCollation& ignoringCase, const CompareFn& compare)
{
    std::unique_ptr<AsciiCollation> table(new AsciiCollation());
    table->m_rank = ignoringCase.m_rank;

    // Within each rank, order the characters by the full order.
    std::vector<char> chars;
    for (char c = FIRST; c <= LAST; ++c)
        chars.push_back(c);
    const auto& rank = table->m_rank;
    std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) {
        const uint8_t ra = rank[static_cast<unsigned char>(a)];
        const uint8_t rb = rank[static_cast<unsigned char>(b)];
        if (ra != rb)
            return ra < rb;
        return compare(std::string_view(&a, 1), std::string_view(&b, 1)) < 0;
    });
    for (size_t i = 0; i < chars.size(); ++i) {
        const auto c = static_cast<unsigned char>(chars[i]);
        uint8_t caseRank = 1;
        if (i > 0) {
            const auto p = static_cast<unsigned char>(chars[i - 1]);
            if (rank[p] == rank[c]) {
                const int order =
                    compare(std::string_view(&chars[i - 1], 1), std::string_view(&chars[i], 1));
                if (order > 0)
                    return nullptr;
                caseRank = table->m_caseRank[p] + (order < 0 ? 1 : 0);
            }
        }
        table->m_caseRank[c] = caseRank;
        char& slot = table->m_charOf[size_t(rank[c]) * 128 + caseRank];
        if (slot == 0)
            slot = chars[i];
    }

    // Every text of one and two characters in key order; the full order
    // must agree on each neighbouring pair, ties included.
    struct Keyed {
        std::string text;
        std::string key;
    };
    std::vector<Keyed> texts;
    for (char a = FIRST; a <= LAST; ++a) {
        texts.push_back({std::string(1, a), {}});
        for (char b = FIRST; b <= LAST; ++b)
            texts.push_back({std::string{a, b}, {}});
    }
    for (Keyed& k : texts)
        table->SortKey(k.text, k.key);
    std::sort(texts.begin(), texts.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (size_t i = 1; i < texts.size(); ++i) {
        const int byKey = texts[i - 1].key == texts[i].key ? 0 : -1;
        if (compare(texts[i - 1].text, texts[i].text) != byKey)
            return nullptr;
    }
    return table;
}

void AsciiCollation::SortKey(std::string_view text, std::string& key) const
{
    key.clear();
    static_cast<void>(AppendSortKey(text, key));
}

bool AsciiCollation::AppendSortKey(std::string_view text, std::string& out) const
{
    const size_t at = out.size();
    const size_t n = text.size();
    out.resize(at + 2 * n + 1);
    char* key = out.data() + at;
    unsigned outside = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        outside |= unsigned(c - 0x20u >= 0x5Fu);
        key[i] = char(m_rank[c & 0x7F] + 1);
        key[n + 1 + i] = char(m_caseRank[c & 0x7F] + 1);
    }
    key[n] = 1;
    if (outside) {
        out.resize(at);
        return false;
    }
    return true;
}

bool AsciiCollation::TextOfKey(std::string_view key, std::string& text) const
{
    if (key.size() % 2 == 0 || key[key.size() / 2] != 1)
        return false;
    const size_t n = key.size() / 2;
    text.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const auto r = static_cast<unsigned char>(key[i]);
        const auto c = static_cast<unsigned char>(key[n + 1 + i]);
        if (r < 2 || r > 128 || c < 2 || c > 128)
            return false;
        const char ch = m_charOf[size_t(r - 1) * 128 + (c - 1)];
        if (ch == 0)
            return false;
        text[i] = ch;
    }
    return true;
}

} // namespace qk
