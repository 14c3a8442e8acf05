// ZdbCollator: the engine's one text order. Every comparison of texts in the
// engine (WHERE, ORDER BY, index keys) goes through it, so they all agree:
// the application's collation (the language of ZdbTools::GetInternational,
// taken from the process locale), or code-point order in the C and POSIX
// locales, applied to texts as they are held in a connection's character
// set.
//
// WHERE compares without regard to case; ORDER BY and index keys use the
// full order, in which case only decides between texts that are otherwise
// equal. So a text below a bound in WHERE never sorts above it.
#pragma once

#include "platform/tools/CharSet.h"
#include "platform/tools/Export.h"

#include <string>
#include <string_view>

namespace qk {

class AsciiCollation;

class QK_EXPORT ZdbCollator {
public:
    // -1, 0 or 1 for two texts held in `charSet`.
    [[nodiscard]] static int Compare(std::string_view a, std::string_view b, CharSet charSet,
                                     bool ignoreCase = true);
    // Compare(a, b, charSet) == 0 (case ignored), quicker where the bytes
    // decide it.
    [[nodiscard]] static bool Equal(std::string_view a, std::string_view b, CharSet charSet);
    // A key whose byte order (memcmp, the shorter first on a common prefix)
    // is Compare's order with the same `ignoreCase`; replaces `key`.
    static void SortKey(std::string_view text, CharSet charSet, std::string& key,
                        bool ignoreCase = false);
    // SortKey's order (ignoreCase false) for a text of printable ASCII
    // characters, made without the collator where its order of such texts
    // allows; false (key untouched) otherwise. These keys order only among
    // themselves: SortKeyOfAscii gives SortKey's key for one.
    [[nodiscard]] static bool AsciiSortKey(std::string_view text, std::string& key);
    // The table AsciiSortKey makes its keys with (its AppendSortKey gives
    // the same keys); null when it makes none.
    [[nodiscard]] static const AsciiCollation* AsciiOrder();
    // SortKey's key (ignoreCase false) of the text `asciiKey` was made of;
    // false when it is no AsciiSortKey key.
    [[nodiscard]] static bool SortKeyOfAscii(std::string_view asciiKey, CharSet charSet,
                                             std::string& key);
    // A name of the order Compare gives texts held in `charSet` now: two
    // orders of one process with the same name are the same.
    [[nodiscard]] static std::string OrderName(CharSet charSet);
};

} // namespace qk
