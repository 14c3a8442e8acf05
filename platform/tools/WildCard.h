// WildCard: a file-name pattern with '*' (any run of characters, none
// included) and '?' (exactly one character), matched against a whole text.
#pragma once

#include "platform/tools/String.h"

#include <string_view>
#include <vector>

namespace qk {

class WildCard {
public:
    // "*" matches everything. With `sep` non-zero the pattern is a list of
    // alternatives separated by `sep` ("*.txt;*.doc"), one of which must
    // match.
    explicit WildCard(std::string_view pattern = "*", char sep = '\0');

    // Compares bytes as they are (case-sensitive); '?' takes one UTF-8
    // character.
    [[nodiscard]] bool Matches(std::string_view text) const;
    [[nodiscard]] const String& GetPattern() const { return m_pattern; }

private:
    String m_pattern;
    std::vector<String> m_alternatives;
};

} // namespace qk
