// HelpKeywordList: the keywords of a help document, sorted by the locale
// order of their upper-case forms; keywords equal in that order are one entry.
#pragma once

#include "help/base/HelpKeyword.h"
#include "platform/tools/Export.h"
#include "platform/tools/International.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace qk {

class QK_EXPORT HelpKeywordList {
public:
    static constexpr size_t MAX_KEYWORDS = 0xFFFF;

    explicit HelpKeywordList(uint16_t language);

    [[nodiscard]] size_t Count() const { return m_keywords.size(); }
    [[nodiscard]] const HelpKeyword& operator[](size_t pos) const { return *m_keywords[pos]; }
    [[nodiscard]] uint16_t GetLanguage() const { return m_intl.GetLanguage(); }

    // Found or not; `pos` (if given) receives the position or the insertion
    // position.
    bool SeekEntry(const String& text, uint16_t* pos = nullptr) const;
    // The entry for `text` as given (not trimmed), or null.
    [[nodiscard]] const HelpKeyword* FindKeyword(const String& text) const;
    // Adds the id to the keyword's entry (made when missing). Nothing for id 0,
    // a text that trims to nothing, or a full list.
    void AddKeyword(const String& text, uint32_t id);
    // The same as AddKeyword for each pair in turn, in O(n log n) for many
    // pairs: the list is built by one sort and merge instead of one insert
    // each.
    void AddKeywords(const std::vector<std::pair<String, uint32_t>>& pairs);

private:
    [[nodiscard]] int compare(const String& upperA, const String& upperB) const;
    void addId(HelpKeyword& entry, uint32_t id);

    struct PairHash {
        size_t operator()(const std::pair<const HelpKeyword*, uint32_t>& p) const
        {
            return std::hash<const void*>()(p.first) ^ (size_t(p.second) * 0x9E3779B97F4A7C15u);
        }
    };

    std::vector<std::unique_ptr<HelpKeyword>> m_keywords;
    // Every (entry, id) of the list, so that adding an id is not a walk
    // over the entry's ids.
    std::unordered_set<std::pair<const HelpKeyword*, uint32_t>, PairHash> m_ids;
    International m_intl;
};

} // namespace qk
