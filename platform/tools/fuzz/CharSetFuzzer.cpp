// libFuzzer target over the 8-bit <-> UTF-8 conversions: the input is taken
// as text of every platform character set and as (possibly invalid) UTF-8.
// Every result must be valid UTF-8, and an 8-bit text must come back byte
// for byte, its undefined bytes as "?". Mail texts: the input's first line
// as a Content-Type (its charset label), the rest as text in that set and
// as raw header text, each giving valid UTF-8.
#include "platform/tools/CharSet.h"
#include "platform/tools/MimeCharset.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

using namespace qk;

// Whether `s` survives the UTF-8 check unchanged, that is, is valid UTF-8.
bool IsUtf8(std::string_view s)
{
    return ConvertToUtf8(s, CHARSET_SYSTEM) == s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (uint16_t n = CHARSET_DONTKNOW; n <= CHARSET_SYSTEM; ++n) {
        const CharSet cs = CharSet(n);
        const String utf8 = ConvertToUtf8(bytes, cs);
        if (!IsUtf8(utf8))
            std::abort();
        const String back = ConvertFromUtf8(utf8, cs);
        const String fromRaw = ConvertFromUtf8(bytes, cs);
        if (cs == CHARSET_SYSTEM || cs == CHARSET_DONTKNOW) {
            if (!IsUtf8(back) || !IsUtf8(fromRaw))
                std::abort();
            continue;
        }
        if (back.size() != bytes.size())
            std::abort();
        for (size_t i = 0; i < bytes.size(); ++i)
            if (back[i] != bytes[i] && back[i] != '?')
                std::abort();
    }
    const size_t nl = bytes.find('\n');
    const std::string_view type = bytes.substr(0, std::min<size_t>(nl, 200));
    const std::string_view text = nl == std::string_view::npos ? bytes : bytes.substr(nl + 1);
    String mail;
    if (MimeCharset::ToUtf8(MimeCharset::CharsetParam(type), text, mail) && !IsUtf8(mail))
        std::abort();
    if (!IsUtf8(MimeCharset::Decode8Bit(text)))
        std::abort();
    return 0;
}
