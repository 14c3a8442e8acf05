// SearchParam and SearchText: the platform's text searcher. A regular
// expression in the platform's dialect, searched in UTF-8 texts.
//
// Dialect: the usual regular expression syntax ("|", "(...)", classes,
// repetition) plus "\<" (a word starts here) and "\>" (a word ends here);
// words are runs of Unicode letters, digits and "_".
#pragma once

#include "platform/tools/String.h"

#include <QRegularExpression>

namespace qk {

enum SearchType : uint16_t {
    SEARCH_NORMAL = 0, // the text as it stands
    SEARCH_REGEXP = 1, // a regular expression
};

struct SearchParam {
    SearchParam(const String& text, SearchType type, bool caseSensitive = true,
                bool wordOnly = false, bool selectionOnly = false)
        : aSearchText(text), eType(type), bCaseSensitive(caseSensitive), bWordOnly(wordOnly),
          bSelectionOnly(selectionOnly)
    {
    }

    String aSearchText;
    SearchType eType;
    bool bCaseSensitive;
    bool bWordOnly;
    bool bSelectionOnly; // kept for callers; a search here always covers the range given
};

class SearchText {
public:
    explicit SearchText(const SearchParam& param);

    // False when the expression does not compile; such a searcher never finds.
    [[nodiscard]] bool IsValid() const { return m_regex.isValid(); }
    // Searches `text` between the byte offsets `start` and `end` (clamped);
    // on a hit, `start` and `end` receive the hit's byte range.
    bool SearchFrwrd(const String& text, size_t& start, size_t& end) const;
    // Whether the whole `text` holds a hit.
    [[nodiscard]] bool Matches(const String& text) const;

    // The platform pattern turned into the engine's syntax.
    [[nodiscard]] static String TranslatePattern(const String& pattern);

private:
    QRegularExpression m_regex;
};

} // namespace qk
