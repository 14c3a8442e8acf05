// ParseValueText: a whole decimal number of an integer type from macro text
// (optional sign, no blanks, within the type's range).
#pragma once

#include <charconv>
#include <string_view>

namespace qk {

template <typename T> bool ParseValueText(std::string_view text, T& out)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

} // namespace qk
