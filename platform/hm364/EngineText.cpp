// EngineText: ISO-8859-15 is ISO-8859-1 with eight positions replaced
// (0xA4 euro, 0xA6/0xA8 S/s caron, 0xB4/0xB8 Z/z caron, 0xBC/0xBD OE/oe
// ligature, 0xBE Y diaeresis); everything else maps a byte to the code point
// of the same value. Case mapping covers ASCII, the Latin-1 letters and those
// eight; ß and ÿ keep their form when upper-cased unless a pair exists in the set.
#include "platform/hm364/EngineText.h"

#include "platform/tools/CharSet.h"

#include <cctype>

namespace qk::hm {
namespace {

struct Special {
    unsigned char byte;
    char32_t cp;
};
// The positions where ISO-8859-15 differs from ISO-8859-1.
constexpr Special LATIN9_SPECIALS[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161},
                                       {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
                                       {0xBD, 0x0153}, {0xBE, 0x0178}};

// Upper/lower pairs among the specials (ÿ 0xFF pairs with Ÿ 0xBE).
constexpr unsigned char PAIRS[][2] = {{0xA6, 0xA8}, {0xB4, 0xB8}, {0xBC, 0xBD}, {0xBE, 0xFF}};

template <typename Put> bool decodeEach(std::string_view utf8, Put put)
{
    bool all = true;
    for (size_t i = 0; i < utf8.size();) {
        const std::optional<char32_t> cp = DecodeUtf8(utf8, i);
        all = put(cp ? *cp : U'?') && all;
    }
    return all;
}

} // namespace

DictEncoding ParseEncoding(std::string_view name)
{
    std::string n;
    for (char c : name) {
        if (c != '-' && c != '_' && c != ' ')
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (n == "UTF8")
        return DictEncoding::Utf8;
    if (n == "ISO88591" || n == "LATIN1")
        return DictEncoding::Latin1;
    if (n == "ISO885915" || n == "LATIN9")
        return DictEncoding::Latin9;
    return DictEncoding::Unsupported;
}

char32_t EngineToCodePoint(unsigned char c)
{
    for (const Special& s : LATIN9_SPECIALS) {
        if (s.byte == c)
            return s.cp;
    }
    return c;
}

unsigned char CodePointToEngine(char32_t cp)
{
    for (const Special& s : LATIN9_SPECIALS) {
        if (s.cp == cp)
            return s.byte;
        if (s.byte == cp)
            return '?'; // a Latin-1 character that ISO-8859-15 replaced
    }
    return cp <= 0xFF ? static_cast<unsigned char>(cp) : '?';
}

std::string Utf8ToEngine(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    decodeEach(utf8, [&](char32_t cp) {
        out += static_cast<char>(CodePointToEngine(cp));
        return true;
    });
    return out;
}

std::string EngineToUtf8(std::string_view engine)
{
    std::string out;
    out.reserve(engine.size() * 2);
    for (unsigned char c : engine)
        AppendUtf8(out, EngineToCodePoint(c));
    return out;
}

bool EngineToDict(std::string_view engine, DictEncoding enc, std::string& out)
{
    out.clear();
    switch (enc) {
    case DictEncoding::Latin9: out.assign(engine); return true;
    case DictEncoding::Utf8: out = EngineToUtf8(engine); return true;
    case DictEncoding::Latin1:
        for (unsigned char c : engine) {
            const char32_t cp = EngineToCodePoint(c);
            if (cp > 0xFF)
                return false;
            out += static_cast<char>(cp);
        }
        return true;
    case DictEncoding::Unsupported: break;
    }
    return false;
}

bool DictToEngine(std::string_view text, DictEncoding enc, std::string& out)
{
    out.clear();
    auto put = [&](char32_t cp) {
        const unsigned char b = CodePointToEngine(cp);
        out += static_cast<char>(b);
        return b != '?' || cp == U'?';
    };
    switch (enc) {
    case DictEncoding::Latin9: out.assign(text); return true;
    case DictEncoding::Utf8: return decodeEach(text, put);
    case DictEncoding::Latin1: {
        bool all = true;
        for (unsigned char c : text)
            all = put(c) && all;
        return all;
    }
    case DictEncoding::Unsupported: break;
    }
    return false;
}

bool IsEngineLetter(unsigned char c)
{
    if (std::isalpha(c) && c < 0x80)
        return true;
    switch (c) {
    case 0xA6:
    case 0xA8:
    case 0xAA:
    case 0xB4:
    case 0xB5:
    case 0xB8:
    case 0xBA:
    case 0xBC:
    case 0xBD:
    case 0xBE: return true;
    default: return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

unsigned char EngineToLower(unsigned char c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(std::tolower(c));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    for (const auto& p : PAIRS) {
        if (p[0] == c)
            return p[1];
    }
    return c;
}

unsigned char EngineToUpper(unsigned char c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(std::toupper(c));
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    for (const auto& p : PAIRS) {
        if (p[1] == c)
            return p[0];
    }
    return c;
}

std::string EngineLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(EngineToLower(static_cast<unsigned char>(c)));
    return out;
}

std::string EngineUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(EngineToUpper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace qk::hm
