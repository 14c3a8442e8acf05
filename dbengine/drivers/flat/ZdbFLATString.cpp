// ZdbFLATString: the text table tokenizer. Both operations walk the line
// once with the states at-field-start and in-quotes, through one scan that
// reports each field character (quoting removed) and each field end.
#include "dbengine/drivers/flat/ZdbFLATString.h"

namespace qk {
namespace {

// Walks `line`, calling onChar(c) for every character that belongs to a
// field's text and onFieldEnd() at every field delimiter outside a quoted
// part; the walk stops early when onFieldEnd returns false.
template <class OnChar, class OnFieldEnd>
void ScanFields(const String& line, char fieldDelimiter, char stringDelimiter, OnChar onChar,
                OnFieldEnd onFieldEnd)
{
    bool atStart = true;
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (atStart) {
            atStart = false;
            if (stringDelimiter && c == stringDelimiter) {
                inQuotes = true;
                continue;
            }
        }
        if (inQuotes) {
            if (c == stringDelimiter) {
                if (i + 1 < line.size() && line[i + 1] == stringDelimiter) {
                    onChar(c);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                onChar(c);
            }
        } else if (c == fieldDelimiter) {
            if (!onFieldEnd())
                return;
            atStart = true;
        } else {
            onChar(c);
        }
    }
}

} // namespace

uint16_t ZdbFLATString::GetTokenCount(char fieldDelimiter, char stringDelimiter) const
{
    if (empty())
        return 0;
    uint32_t count = 1;
    ScanFields(
        *this, fieldDelimiter, stringDelimiter, [](char) {},
        [&] {
            ++count;
            return true;
        });
    return count > 0xFFFF ? 0xFFFF : uint16_t(count);
}

String ZdbFLATString::GetToken(uint16_t index, char fieldDelimiter, char stringDelimiter) const
{
    String out;
    uint32_t field = 0;
    ScanFields(
        *this, fieldDelimiter, stringDelimiter,
        [&](char c) {
            if (field == index)
                out += c;
        },
        [&] {
            if (field == index)
                return false;
            ++field;
            return true;
        });
    return field == index ? out : String();
}

} // namespace qk
