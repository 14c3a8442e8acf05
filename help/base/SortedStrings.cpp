// SortedStrings: sorted unique texts.
//
// Invariant: m_strings strictly ascending under String::ICompare.
#include "help/base/SortedStrings.h"

#include "platform/tools/Assert.h"

namespace qk {

// A binary search in ICompare order either finds a case-insensitive match, which is rejected, or
// the first greater entry, where the text goes. With "alpha" and "gamma" stored, "Beta" lands at
// 1. Trimming comes before both the empty check and the comparison, so " x " duplicates "X".
bool SortedStrings::InsertString(const String& s)
{
    String text(s);
    text.EraseLeadingAndTrailingChars(' ');
    if (text.empty())
        return false;
    size_t low = 0;
    size_t high = m_strings.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const int c = m_strings[middle].ICompare(text);
        if (c == 0)
            return false;
        if (c < 0)
            low = middle + 1;
        else
            high = middle;
    }
    m_strings.insert(m_strings.begin() + long(low), std::move(text));
    QK_ASSERT((low == 0 || m_strings[low - 1].ICompare(m_strings[low]) < 0) &&
                  (low + 1 == m_strings.size() || m_strings[low].ICompare(m_strings[low + 1]) < 0),
              "SortedStrings::InsertString", "texts stay strictly ascending");
    return true;
}

} // namespace qk
