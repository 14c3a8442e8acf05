// ZfxMacro: the text form of recorded and scripted commands.
//
// Grammar: statements separated by ";" or line ends; "#" starts a comment
// that runs to the line end. A statement is a macro name (".Invert") and
// arguments "key=value" separated by blanks. A key is a which id (decimal)
// or the name of a formal argument of the slot; a value is a word without
// blanks, ";" and "\"", or a text in double quotes where \" and \\ stand for
// the characters. Example:
//   .ChangeSize 30174=320 30175=240; .OpenFile FileName="/tmp/a b.png"
#pragma once

#include "platform/tools/String.h"

#include <string_view>
#include <utility>
#include <vector>

namespace qk {

class ZfxItemSet;

struct ZfxMacroStatement {
    String name;                                 // with the leading point
    std::vector<std::pair<String, String>> args; // key, value text
    size_t line = 1;                             // where it starts (for messages)
};

class ZfxMacro {
public:
    static constexpr size_t MAX_TEXT = 1u << 20;
    static constexpr size_t MAX_STATEMENTS = 10000;
    static constexpr size_t MAX_ARGS = 256;

    // Parses the whole text; on a mistake returns false with a message
    // ("line 3: ...") and nothing in `out`.
    static bool Parse(std::string_view text, std::vector<ZfxMacroStatement>& out,
                      String* error = nullptr);
    // One statement: the macro name and the items of `args` (may be null) as
    // which=value, strings quoted.
    [[nodiscard]] static String Format(std::string_view macroName, const ZfxItemSet* args);
    // `text` in double quotes with \" and \\ escaped.
    [[nodiscard]] static String Quote(std::string_view text);
};

} // namespace qk
