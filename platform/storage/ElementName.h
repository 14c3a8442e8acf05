// ElementName: the rules for element names inside a compound file.
//
// A name is at most 31 UTF-16 units, not empty, without "/", "\", ":" or "!".
// Names compare without regard to case (each code point upper-cased, simple
// mapping). The directory order of a compound file puts shorter names (in
// UTF-16 units) first and compares names of equal length by their upper-cased
// units; listings follow that order.
#pragma once

#include "platform/tools/ErrorCode.h"

#include "platform/tools/String.h"

#include <string>
#include <string_view>

namespace qk {

class ElementName {
public:
    static constexpr size_t MAX_UNITS = 31;
    // The reserved stream that holds a storage's class information.
    static constexpr std::string_view COMPOBJ = "\x01"
                                                "CompObj";

    // ERRCODE_NONE for a name a caller may create, else ERRCODE_IO_CANTCREATE
    // (too long, empty, a reserved character, invalid UTF-8, the reserved
    // "\1CompObj").
    [[nodiscard]] static ErrCode Check(std::string_view utf8);
    // <0, 0, >0 in directory order; 0 means the same element.
    [[nodiscard]] static int Compare(std::string_view a, std::string_view b);
    [[nodiscard]] static bool Equal(std::string_view a, std::string_view b)
    {
        return Compare(a, b) == 0;
    }
    // Conversions for names and texts stored as UTF-16; invalid input becomes
    // U+FFFD.
    [[nodiscard]] static std::u16string ToUtf16(std::string_view utf8);
    [[nodiscard]] static String FromUtf16(std::u16string_view units);
};

} // namespace qk
