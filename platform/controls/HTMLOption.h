// HTMLOption: one attribute of the current tag of the HTML tokenizer, with
// readers for its value as a number, a list of numbers or a colour.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

enum HtmlOptionId : int {
    HTML_O_UNKNOWN = 0,
    HTML_O_ALIGN,
    HTML_O_NAME,
    HTML_O_HREF,
    HTML_O_TARGET,
    HTML_O_SRC,
    HTML_O_USEMAP,
    HTML_O_COLOR,
    HTML_O_BORDER,
    HTML_O_WIDTH,
    HTML_O_COORDS,
};

// The platform's alignment names as attribute values carry them.
inline constexpr const char* HTML_AL_LEFT = "left";
inline constexpr const char* HTML_AL_RIGHT = "right";
inline constexpr const char* HTML_AL_CENTER = "center";
inline constexpr const char* HTML_AL_MIDDLE = "middle";

class HTMLOption {
public:
    // Most numbers GetNumbers returns; the rest of a longer list is dropped.
    static constexpr size_t MAX_NUMBERS = 1024;

    HTMLOption(HtmlOptionId id, String name, String value)
        : m_id(id), m_name(std::move(name)), m_value(std::move(value))
    {
    }

    [[nodiscard]] HtmlOptionId GetToken() const { return m_id; }
    // The attribute name in lower case.
    [[nodiscard]] const String& GetTokenString() const { return m_name; }
    // The value with entities resolved, as UTF-8; "" for an attribute without one.
    [[nodiscard]] const String& GetString() const { return m_value; }
    // The first run of digits (leading blanks skipped); 0 when the value does
    // not start with one; saturates at 0xFFFFFFFF.
    [[nodiscard]] uint32_t GetNumber() const;
    // Every run of digits in order ("1, 2,3 4" gives 1 2 3 4); at most MAX_NUMBERS.
    [[nodiscard]] std::vector<uint32_t> GetNumbers() const;
    // "#rrggbb", "rrggbb", "#rgb" or one of the sixteen HTML colour names;
    // black for anything else.
    [[nodiscard]] Color GetColor() const;

    // The id of an attribute name (any case).
    [[nodiscard]] static HtmlOptionId LookupName(std::string_view name);

private:
    HtmlOptionId m_id;
    String m_name;
    String m_value;
};

using HTMLOptions = std::vector<HTMLOption>;

} // namespace qk
