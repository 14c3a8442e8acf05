// HelpKeywordList: the keywords of a help document, sorted by the locale
// order of their upper-case forms; keywords equal in that order are one entry.
#pragma once

#include "help/base/HelpKeyword.h"
#include "platform/tools/Export.h"
#include "platform/tools/International.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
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

private:
    [[nodiscard]] int compare(const String& upperA, const String& upperB) const;

    std::vector<std::unique_ptr<HelpKeyword>> m_keywords;
    International m_intl;
};

} // namespace qk
