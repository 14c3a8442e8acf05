// ZdbFLATString: the text table tokenizer. A line is split once into field
// ranges: an unquoted field ends at the next field delimiter (found with
// memchr), a quoted one is walked with the in-quotes state; only quoted
// fields are copied, when their text is asked for.
#include "dbengine/drivers/flat/ZdbFLATString.h"

#include <cstdint>
#include <cstring>

namespace qk {

void ZdbFLATString::Split(std::string_view line, char fieldDelimiter, char stringDelimiter,
                          ZdbFILEFields& fields)
{
    fields.Reset(line);
    if (!line.empty())
        SplitFrom(line, fieldDelimiter, stringDelimiter, fields, 0, SIZE_MAX);
}

size_t ZdbFLATString::SplitFrom(std::string_view line, char fieldDelimiter, char stringDelimiter,
                                ZdbFILEFields& fields, size_t from, size_t upTo)
{
    const size_t n = line.size();
    const char* data = line.data();
    size_t i = from;
    for (;;) {
        size_t end;
        if (i < n && stringDelimiter && data[i] == stringDelimiter) {
            // In quotes a doubled delimiter is one character and a single
            // one closes the quoted part; after it, the field runs on to the
            // next field delimiter.
            bool inQuotes = true;
            for (end = i + 1; end < n; ++end) {
                const char c = data[end];
                if (inQuotes) {
                    if (c == stringDelimiter) {
                        if (end + 1 < n && data[end + 1] == stringDelimiter)
                            ++end;
                        else
                            inQuotes = false;
                    }
                } else if (c == fieldDelimiter) {
                    break;
                }
            }
            fields.Add(uint32_t(i + 1), uint32_t(end), true);
        } else {
            const void* hit = i < n ? std::memchr(data + i, fieldDelimiter, n - i) : nullptr;
            end = hit ? size_t(static_cast<const char*>(hit) - data) : n;
            fields.Add(uint32_t(i), uint32_t(end), false);
        }
        if (end >= n)
            return std::string_view::npos;
        i = end + 1; // past the field delimiter
        if (i == n) {
            fields.Add(uint32_t(n), uint32_t(n), false); // a delimiter ends the line
            return std::string_view::npos;
        }
        if (fields.Count() > upTo)
            return i;
    }
}

std::string_view ZdbFLATString::Unquote(std::string_view raw, char stringDelimiter,
                                        std::string& scratch)
{
    scratch.clear();
    bool inQuotes = true;
    for (size_t k = 0; k < raw.size(); ++k) {
        const char c = raw[k];
        if (inQuotes && c == stringDelimiter) {
            if (k + 1 < raw.size() && raw[k + 1] == stringDelimiter) {
                scratch += c;
                ++k;
            } else {
                inQuotes = false;
            }
        } else {
            scratch += c;
        }
    }
    return scratch;
}

uint16_t ZdbFLATString::GetTokenCount(char fieldDelimiter, char stringDelimiter) const
{
    ZdbFILEFields fields;
    Split(*this, fieldDelimiter, stringDelimiter, fields);
    return fields.Count() > 0xFFFF ? 0xFFFF : uint16_t(fields.Count());
}

String ZdbFLATString::GetToken(uint16_t index, char fieldDelimiter, char stringDelimiter) const
{
    ZdbFILEFields fields;
    Split(*this, fieldDelimiter, stringDelimiter, fields);
    std::string scratch;
    return String(Field(fields, index, stringDelimiter, scratch));
}

} // namespace qk
