// HTMLOption: attribute values read as numbers and colours.
//
// Values come from documents, so every reader accepts any text: numbers
// saturate instead of overflowing and unknown colours read as black.
#include "platform/controls/HTMLOption.h"

#include <array>
#include <cctype>

namespace qk {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads digits from `i` and leaves `i` just past the run. The clamp after each digit keeps n at
// most 0xFFFFFFFF * 10 + 9, which fits in 64 bits, so "99999999999" reads as 0xFFFFFFFF.
uint32_t readNumber(std::string_view s, size_t& i)
{
    uint64_t n = 0;
    while (i < s.size() && isDigit(s[i])) {
        n = n * 10 + uint64_t(s[i] - '0');
        if (n > 0xFFFFFFFFu)
            n = 0xFFFFFFFFu;
        ++i;
    }
    return uint32_t(n);
}

struct NamedColor {
    const char* name;
    uint32_t rgb;
};

// The sixteen colour names of HTML 4.
constexpr std::array<NamedColor, 16> NAMED_COLORS = {{
    {"black", 0x000000},
    {"silver", 0xC0C0C0},
    {"gray", 0x808080},
    {"white", 0xFFFFFF},
    {"maroon", 0x800000},
    {"red", 0xFF0000},
    {"purple", 0x800080},
    {"fuchsia", 0xFF00FF},
    {"green", 0x008000},
    {"lime", 0x00FF00},
    {"olive", 0x808000},
    {"yellow", 0xFFFF00},
    {"navy", 0x000080},
    {"blue", 0x0000FF},
    {"teal", 0x008080},
    {"aqua", 0x00FFFF},
}};

} // namespace

uint32_t HTMLOption::GetNumber() const
{
    size_t i = 0;
    // Only spaces and tabs are skipped. One '+' is allowed, but '-' stops the read, so "-5" gives
    // 0.
    while (i < m_value.size() && (m_value[i] == ' ' || m_value[i] == '\t'))
        ++i;
    if (i < m_value.size() && m_value[i] == '+')
        ++i;
    return readNumber(m_value, i);
}

std::vector<uint32_t> HTMLOption::GetNumbers() const
{
    std::vector<uint32_t> numbers;
    size_t i = 0;
    // Non-digits are skipped one at a time, so signs are lost ("-3" gives 3). Collection stops
    // once MAX_NUMBERS values are held.
    while (i < m_value.size() && numbers.size() < MAX_NUMBERS) {
        if (isDigit(m_value[i]))
            numbers.push_back(readNumber(m_value, i));
        else
            ++i;
    }
    return numbers;
}

Color HTMLOption::GetColor() const
{
    String v = m_value;
    // Only spaces are trimmed; a tab or newline around the value makes it unreadable, so it reads
    // as black.
    v.EraseLeadingAndTrailingChars(' ');
    for (const auto& c : NAMED_COLORS)
        if (AsciiEqualsIgnoreCase(v, c.name))
            return Color(c.rgb);
    std::string_view hex(v);
    if (!hex.empty() && hex[0] == '#')
        hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 3)
        return Color(0u);
    uint32_t rgb = 0;
    for (char c : hex) {
        const int h = HexDigitValue(c);
        if (h < 0)
            return Color(0u);
        // Six digits shift one nibble each. Three digits each fill a whole byte by h * 17, so
        // "#f80" gives 0xFF, 0x88, 0x00, that is 0xFF8800.
        rgb = hex.size() == 6 ? (rgb << 4) | uint32_t(h) : (rgb << 8) | uint32_t(h * 17);
    }
    return Color(rgb);
}

HtmlOptionId HTMLOption::LookupName(std::string_view name)
{
    struct Entry {
        const char* name;
        HtmlOptionId id;
    };
    static constexpr Entry NAMES[] = {
        {"align", HTML_O_ALIGN},   {"name", HTML_O_NAME},     {"href", HTML_O_HREF},
        {"target", HTML_O_TARGET}, {"src", HTML_O_SRC},       {"usemap", HTML_O_USEMAP},
        {"color", HTML_O_COLOR},   {"border", HTML_O_BORDER}, {"width", HTML_O_WIDTH},
        {"coords", HTML_O_COORDS},
    };
    // Linear search, ignoring case, so "HREF" gives HTML_O_HREF. Any name not in the table gives
    // HTML_O_UNKNOWN.
    for (const auto& e : NAMES)
        if (AsciiEqualsIgnoreCase(name, e.name))
            return e.id;
    return HTML_O_UNKNOWN;
}

} // namespace qk
