// libFuzzer harness for the text table tokenizer (ZdbFLATString).
//
// Input: byte 0 is the field delimiter, byte 1 the string delimiter (0 turns
// quoting off), the rest is one line. Beyond "no crash", it checks that the
// fields survive a round trip: written back with quoting where needed, the
// line splits into the same fields again.
#include "dbengine/drivers/flat/ZdbFLATString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Longer lines add run time but no new paths.
constexpr size_t MAX_LINE_LENGTH = 4096;

// The field as it would be written to a text table: quoted when it holds
// the field delimiter or starts with the string delimiter, inner string
// delimiters doubled.
qk::String Encode(const qk::String& field, char del, char str)
{
    const bool quote =
        str && (field.find(del) != qk::String::npos || (!field.empty() && field[0] == str));
    if (!quote)
        return field;
    qk::String out(1, str);
    for (char c : field) {
        out += c;
        if (c == str)
            out += c;
    }
    out += str;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > MAX_LINE_LENGTH)
        return 0;
    const char del = char(data[0]);
    const char str = char(data[1]);
    const qk::ZdbFLATString line(reinterpret_cast<const char*>(data) + 2, size - 2);

    const uint16_t count = line.GetTokenCount(del, str);
    if ((count == 0) != line.empty())
        std::abort();
    std::vector<qk::String> fields;
    for (uint16_t i = 0; i < count; ++i)
        fields.push_back(line.GetToken(i, del, str));
    if (!line.GetToken(count, del, str).empty())
        std::abort();
    // Degenerate settings have no written form to compare with.
    if (del == str || (count == 1 && fields[0].empty()))
        return 0;

    qk::ZdbFLATString again;
    for (uint16_t i = 0; i < count; ++i) {
        if (i > 0)
            again += del;
        again += Encode(fields[i], del, str);
    }
    // Without quoting the fields are the line itself.
    if (!str && again != line)
        std::abort();
    if (again.GetTokenCount(del, str) != count)
        std::abort();
    for (uint16_t i = 0; i < count; ++i)
        if (again.GetToken(i, del, str) != fields[i])
            std::abort();
    return 0;
}
