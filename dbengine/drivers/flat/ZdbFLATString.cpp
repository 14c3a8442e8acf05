// ZdbFLATString: the text table tokenizer. Both operations walk the line
// once with the states at-field-start and in-quotes.
#include "dbengine/drivers/flat/ZdbFLATString.h"

namespace qk {

uint16_t ZdbFLATString::GetTokenCount(char fieldDelimiter, char stringDelimiter) const
{
    if (empty())
        return 0;
    uint32_t count = 1;
    bool atStart = true;
    bool inQuotes = false;
    for (size_t i = 0; i < size(); ++i) {
        const char c = (*this)[i];
        if (atStart) {
            atStart = false;
            if (stringDelimiter && c == stringDelimiter) {
                inQuotes = true;
                continue;
            }
        }
        if (inQuotes) {
            if (c == stringDelimiter) {
                if (i + 1 < size() && (*this)[i + 1] == stringDelimiter)
                    ++i;
                else
                    inQuotes = false;
            }
        } else if (c == fieldDelimiter) {
            ++count;
            atStart = true;
        }
    }
    return count > 0xFFFF ? 0xFFFF : uint16_t(count);
}

String ZdbFLATString::GetToken(uint16_t index, char fieldDelimiter, char stringDelimiter) const
{
    String out;
    uint32_t field = 0;
    bool atStart = true;
    bool inQuotes = false;
    for (size_t i = 0; i < size(); ++i) {
        const char c = (*this)[i];
        if (atStart) {
            atStart = false;
            if (stringDelimiter && c == stringDelimiter) {
                inQuotes = true;
                continue;
            }
        }
        if (inQuotes) {
            if (c == stringDelimiter) {
                if (i + 1 < size() && (*this)[i + 1] == stringDelimiter) {
                    if (field == index)
                        out += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else if (field == index) {
                out += c;
            }
        } else if (c == fieldDelimiter) {
            if (field == index)
                return out;
            ++field;
            atStart = true;
        } else if (field == index) {
            out += c;
        }
    }
    return field == index ? out : String();
}

} // namespace qk
