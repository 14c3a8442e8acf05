// Conversion between UTF-8 and the platform's 8-bit character sets.
//
// Each 8-bit set is read once from iconv into a 256-entry table (byte ->
// code point, or none where the set leaves the byte undefined) and its
// reverse map; after that, conversion is a table walk that cannot fail and
// needs no iconv state, so it is safe from any thread. The tables are built
// on first use under a function-local static.
//
// Invariants: output is always produced; anything that cannot be carried
// over (an undefined byte, an unmappable character, a byte of invalid UTF-8)
// becomes exactly one "?".
#include "platform/tools/CharSet.h"

#include <iconv.h>

#include <array>
#include <optional>
#include <unordered_map>

namespace qk {
namespace {

constexpr char32_t NO_CHAR = 0xFFFFFFFF;

struct ByteTable {
    std::array<char32_t, 256> toUnicode{};             // NO_CHAR where undefined
    std::unordered_map<char32_t, uint8_t> fromUnicode; // non-ASCII entries only
    bool usable = false;                               // false when iconv lacks the set
};

} // namespace

std::optional<char32_t> DecodeUtf8(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    size_t len = 0;
    char32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return std::nullopt;
    }
    if (i + len > s.size()) {
        ++i;
        return std::nullopt;
    }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += len;
    return cp;
}

namespace {

ByteTable buildTable(const char* name)
{
    ByteTable t;
    t.toUnicode.fill(NO_CHAR);
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return t;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        unsigned char out[8] = {};
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || sizeof out - outLeft != 4)
            continue;
        const char32_t cp = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 |
                            char32_t(out[3]) << 24;
        t.toUnicode[b] = cp;
        if (cp >= 0x80)
            t.fromUnicode.emplace(cp, uint8_t(b)); // first byte wins for duplicates
    }
    iconv_close(cd);
    t.usable = true;
    return t;
}

// glibc's MACINTOSH table differs from Apple's published Mac Roman mapping in
// two places; files come from Macs, so Apple's reading wins. The glibc code
// points still convert back to the same bytes.
void patchMacRoman(ByteTable& t)
{
    struct Fix {
        uint8_t byte;
        char32_t apple;
    };
    for (const Fix f : {Fix{0xC6, 0x2206}, Fix{0xF0, 0xF8FF}}) {
        if (t.toUnicode[f.byte] != NO_CHAR && t.toUnicode[f.byte] != f.apple)
            t.fromUnicode.emplace(t.toUnicode[f.byte], f.byte);
        t.toUnicode[f.byte] = f.apple;
        t.fromUnicode[f.apple] = f.byte;
    }
}

const ByteTable* tableFor(CharSet cs)
{
    static const std::array<ByteTable, 10> TABLES = [] {
        std::array<ByteTable, 10> all;
        for (uint16_t i = CHARSET_ANSI; i <= CHARSET_IBMPC_865; ++i)
            all[i] = buildTable(CharSetName(CharSet(i)));
        if (all[CHARSET_MAC].usable)
            patchMacRoman(all[CHARSET_MAC]);
        return all;
    }();
    if (cs < CHARSET_ANSI || cs > CHARSET_IBMPC_865 || !TABLES[cs].usable)
        return nullptr;
    return &TABLES[cs];
}

String sanitizeUtf8(std::string_view s)
{
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        if (DecodeUtf8(s, i))
            out.append(s.substr(start, i - start));
        else
            out += '?';
    }
    return out;
}

} // namespace

const char* CharSetName(CharSet cs)
{
    switch (cs) {
    case CHARSET_ANSI: return "WINDOWS-1252";
    case CHARSET_MAC: return "MACINTOSH";
    case CHARSET_IBMPC_437: return "CP437";
    case CHARSET_IBMPC_850: return "CP850";
    case CHARSET_IBMPC_860: return "CP860";
    case CHARSET_IBMPC_861: return "CP861";
    case CHARSET_IBMPC_863: return "CP863";
    case CHARSET_IBMPC_865: return "CP865";
    case CHARSET_DONTKNOW:
    case CHARSET_SYSTEM: break;
    }
    return "UTF-8";
}

bool IsKnownCharSet(uint16_t cs)
{
    return cs <= CHARSET_SYSTEM;
}

bool IsAscii(std::string_view text)
{
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

String ConvertFromUtf8(std::string_view utf8, CharSet cs)
{
    const ByteTable* t = tableFor(cs);
    if (!t)
        return sanitizeUtf8(utf8);
    String out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> cp = DecodeUtf8(utf8, i);
        if (!cp) {
            out += '?';
        } else if (*cp < 0x80 && t->toUnicode[*cp] == *cp) {
            out += char(*cp);
        } else {
            const auto it = t->fromUnicode.find(*cp);
            out += it != t->fromUnicode.end() ? char(it->second) : '?';
        }
    }
    return out;
}

String ConvertToUtf8(std::string_view bytes, CharSet cs)
{
    const ByteTable* t = tableFor(cs);
    if (!t)
        return sanitizeUtf8(bytes);
    String out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const char32_t cp = t->toUnicode[static_cast<unsigned char>(c)];
        if (cp == NO_CHAR)
            out += '?';
        else
            AppendUtf8(out, cp);
    }
    return out;
}

String& String::Convert(CharSet from, CharSet to)
{
    if (from != to)
        *this = ConvertFromUtf8(ConvertToUtf8(*this, from), to);
    return *this;
}

char32_t DecodeChar(std::string_view bytes, size_t& i, CharSet cs)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    if (const ByteTable* t = tableFor(cs)) {
        ++i;
        const char32_t cp = t->toUnicode[b];
        return cp == NO_CHAR ? REPLACEMENT_CHAR : cp;
    }
    return DecodeUtf8(bytes, i).value_or(REPLACEMENT_CHAR);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace qk
