// SortedStrings: texts in case-insensitive order, without case-insensitive
// duplicates and without empty entries.
#pragma once

#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <vector>

namespace qk {

class QK_EXPORT SortedStrings {
public:
    [[nodiscard]] size_t Count() const { return m_strings.size(); }
    [[nodiscard]] const String& operator[](size_t pos) const { return m_strings[pos]; }
    // Inserts the text with leading and trailing blanks removed; false for an
    // empty text or a case-insensitive duplicate.
    bool InsertString(const String& s);

private:
    std::vector<String> m_strings;
};

} // namespace qk
