// ZdbFLATString: one line of a text table, split into fields at a field
// delimiter, with optional quoting by a string delimiter.
//
// Quoting: a field whose first character is the string delimiter is quoted;
// inside, two delimiters stand for one, a single one ends the quoted part
// (and is dropped), field delimiters belong to the field, and characters
// after the closing delimiter are kept. A string delimiter elsewhere is an
// ordinary character; a string delimiter of 0 turns quoting off.
// Example with ";" and '"': `1;"a;b";x"y"` has the fields 1, a;b and x"y".
#pragma once

#include "dbengine/drivers/file/ZdbFILEFields.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qk {

class ZdbFLATString : public String {
public:
    using String::String;
    ZdbFLATString() = default;

    // 1 + the field delimiters outside quoted parts; 0 for an empty line.
    [[nodiscard]] uint16_t GetTokenCount(char fieldDelimiter, char stringDelimiter) const;
    // Field `index` (from 0) with quoting applied; empty past the last.
    [[nodiscard]] String GetToken(uint16_t index, char fieldDelimiter, char stringDelimiter) const;

    // Splits `line` in one pass into `fields` (replacing what they held):
    // no field for an empty line. A quoted field's range starts after its
    // opening delimiter and is marked encoded.
    static void Split(std::string_view line, char fieldDelimiter, char stringDelimiter,
                      ZdbFILEFields& fields);
    // Goes on splitting `line` into `fields` from byte `from` (where a field
    // starts; 0 for the first) until they hold more than `upTo` fields or
    // the line ends. Answers where the next field starts, npos at the end.
    static size_t SplitFrom(std::string_view line, char fieldDelimiter, char stringDelimiter,
                            ZdbFILEFields& fields, size_t from, size_t upTo);
    // Field i's text: the bytes themselves, or for a quoted field its text
    // with quoting removed, made in `scratch` (valid until scratch changes).
    [[nodiscard]] static std::string_view Field(const ZdbFILEFields& fields, size_t i,
                                                char stringDelimiter, std::string& scratch)
    {
        return fields.IsEncoded(i) ? Unquote(fields.Raw(i), stringDelimiter, scratch)
                                   : fields.Raw(i);
    }

private:
    // A quoted field's bytes (after the opening delimiter) with quoting
    // removed, in `scratch`.
    static std::string_view Unquote(std::string_view raw, char stringDelimiter,
                                    std::string& scratch);
};

} // namespace qk
