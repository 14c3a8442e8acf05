// EngineText: the engine set is UTF-8 in normalisation form C, so that a word
// composed of base letters and combining accents reaches the dictionaries in
// the form they list it. Lengths, masks and word limits count characters
// (code points). ISO-8859-15 is ISO-8859-1 with eight positions replaced
// (0xA4 euro, 0xA6/0xA8 S/s caron, 0xB4/0xB8 Z/z caron, 0xBC/0xBD OE/oe
// ligature, 0xBE Y diaeresis).
#include "platform/hm364/EngineText.h"

#include "platform/tools/CharSet.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

namespace qk::hm {
namespace {

// One of the eight positions where ISO-8859-15 differs from ISO-8859-1: the byte and the code
// point it stands for in ISO-8859-15.
struct Special {
    unsigned char byte;
    char32_t cp;
};
// The positions where ISO-8859-15 differs from ISO-8859-1.
constexpr Special LATIN9_SPECIALS[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161},
                                       {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
                                       {0xBD, 0x0153}, {0xBE, 0x0178}};

// Looks the byte up in LATIN9_SPECIALS, else takes the byte as its own code point (the ISO-8859-1
// identity): 0xA4 gives U+20AC, 0xE9 gives U+00E9.
char32_t latin9ToCodePoint(unsigned char c)
{
    for (const Special& s : LATIN9_SPECIALS) {
        if (s.byte == c)
            return s.cp;
    }
    return c;
}

// The Latin-9 byte of a code point, or -1.
int codePointToLatin9(char32_t cp)
{
    // One pass checks both columns of each entry; the replacement code points are all above 0xFF
    // and the bytes below, so the two tests never match the same value.
    for (const Special& s : LATIN9_SPECIALS) {
        if (s.cp == cp)
            return s.byte;
        // U+00A4, for example, has no ISO-8859-15 byte, because its position now holds the euro
        // sign.
        if (s.byte == cp)
            return -1; // a Latin-1 character that ISO-8859-15 replaced
    }
    // Any other code point up to 0xFF keeps its value as the byte; anything higher has no form.
    return cp <= 0xFF ? static_cast<int>(cp) : -1;
}

// ASCII text: in NFC already, the same in every encoding the engine reads.
bool isNfcQuick(std::string_view utf8)
{
    // Only the bytes are tested, so an empty text counts as ASCII and returns true.
    for (unsigned char c : utf8) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

const icu::Normalizer2* nfcInstance()
{
    UErrorCode status = U_ZERO_ERROR;
    // When ICU cannot give the instance, callers fall back: toNfc returns its input and
    // IsEngineForm answers false.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? nfc : nullptr;
}

// Valid UTF-8 text in NFC.
std::string toNfc(const std::string& utf8)
{
    const icu::Normalizer2* nfc = nfcInstance();
    if (!nfc)
        return utf8;
    UErrorCode status = U_ZERO_ERROR;
    // Already normalised text is returned without building a copy.
    if (nfc->isNormalizedUTF8(utf8, status) && U_SUCCESS(status))
        return utf8;
    std::string result;
    icu::StringByteSink<std::string> sink(&result);
    status = U_ZERO_ERROR;
    // On an ICU error the input comes back unnormalised rather than a partial result.
    nfc->normalizeUTF8(0, utf8, sink, nullptr, status);
    return U_SUCCESS(status) ? result : utf8;
}

} // namespace

DictEncoding ParseEncoding(std::string_view name)
{
    // Dashes, underscores and spaces are dropped and the rest upper-cased, so "iso-8859-15"
    // becomes "ISO885915" and maps to Latin9; an empty name matches nothing and is Unsupported.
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

std::vector<char32_t> CodePoints(std::string_view engine)
{
    std::vector<char32_t> cps;
    cps.reserve(engine.size());
    for (size_t i = 0; i < engine.size();) {
        // The marker byte is tested before decoding because 0xFF begins no UTF-8 sequence; it
        // reads as U+00FF.
        if (static_cast<unsigned char>(engine[i]) == ENGINE_MARKER_BYTE) {
            cps.push_back(0xFF);
            ++i;
            continue;
        }
        const std::optional<char32_t> cp = DecodeUtf8(engine, i);
        cps.push_back(cp ? *cp : REPLACEMENT_CHAR);
    }
    return cps;
}

std::string FromCodePoints(const std::vector<char32_t>& cps, size_t from, size_t to)
{
    std::string out;
    // The end is clamped, so the default SIZE_MAX means to the last character; from at or past to
    // gives an empty text.
    to = std::min(to, cps.size());
    for (size_t i = from; i < to; ++i) {
        // U+00FF is written as the single marker byte, which undoes CodePoints.
        if (cps[i] == 0xFF)
            out += static_cast<char>(ENGINE_MARKER_BYTE);
        else
            AppendUtf8(out, cps[i]);
    }
    return out;
}

size_t CharLength(std::string_view engine)
{
    size_t n = 0;
    for (unsigned char c : engine) {
        // Counts each byte that is not a continuation byte (10xxxxxx): "é" as C3 A9 counts once,
        // and the marker byte counts once.
        if ((c & 0xC0) != 0x80 || c == ENGINE_MARKER_BYTE)
            ++n;
    }
    return n;
}

bool IsEngineForm(std::string_view utf8)
{
    bool composing = false; // a character from U+0300 on
    for (size_t i = 0; i < utf8.size();) {
        // ASCII bytes are skipped without decoding, so a plain ASCII word costs one comparison a
        // byte.
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::optional<char32_t> cp = DecodeUtf8(utf8, i);
        // An invalid sequence or a U+00FF would both be rewritten by Utf8ToEngine, so the text is
        // not in engine form.
        if (!cp || *cp == 0xFF)
            return false;
        composing = composing || *cp >= 0x300;
    }
    if (!composing)
        return true; // below U+0300 every character is in NFC and composes with nothing
    const icu::Normalizer2* nfc = nfcInstance();
    UErrorCode status = U_ZERO_ERROR;
    // Without an NFC instance the answer is false, which sends Utf8ToEngine down its full path.
    return nfc &&
           nfc->isNormalizedUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())),
                                 status) &&
           U_SUCCESS(status);
}

bool IsPlainUtf8(std::string_view engine)
{
    for (size_t i = 0; i < engine.size();) {
        if (static_cast<unsigned char>(engine[i]) < 0x80)
            ++i;
        else if (static_cast<unsigned char>(engine[i]) == ENGINE_MARKER_BYTE ||
                 !DecodeUtf8(engine, i))
            return false;
    }
    return true;
}

std::string Utf8ToEngine(std::string_view utf8)
{
    if (IsEngineForm(utf8))
        return std::string(utf8);
    // Invalid sequences become U+FFFD first, so that NFC sees valid text; the
    // marker character keeps its byte.
    std::string valid;
    valid.reserve(utf8.size());
    char32_t highest = 0;
    for (size_t i = 0; i < utf8.size();) {
        // Each invalid sequence becomes U+FFFD, and the highest code point seen decides whether
        // NFC has to run at all.
        const char32_t cp = DecodeUtf8(utf8, i).value_or(REPLACEMENT_CHAR);
        highest = std::max(highest, cp);
        AppendUtf8(valid, cp);
    }
    // Every character below U+0300 (where the combining marks start) is in
    // NFC and composes with nothing before it.
    std::string nfc = highest < 0x300 ? std::move(valid) : toNfc(valid);
    // In valid UTF-8, 0xC3 is only ever a lead byte, so each C3 BF pair is a U+00FF. When none is
    // present, the normalised text is already engine text.
    if (nfc.find("\xC3\xBF") == std::string::npos)
        return nfc;
    std::string out;
    out.reserve(nfc.size());
    for (size_t i = 0; i < nfc.size(); ++i) {
        if (static_cast<unsigned char>(nfc[i]) == 0xC3 && i + 1 < nfc.size() &&
            static_cast<unsigned char>(nfc[i + 1]) == 0xBF) {
            // For example, "caf" followed by C3 BF becomes "caf" followed by the one byte 0xFF.
            // The ++i then skips the BF.
            out += static_cast<char>(ENGINE_MARKER_BYTE);
            ++i;
        } else {
            out += nfc[i];
        }
    }
    return out;
}

std::string UserWordToEngine(std::string_view word)
{
    for (size_t i = 0; i < word.size();) {
        if (static_cast<unsigned char>(word[i]) == ENGINE_MARKER_BYTE) {
            ++i;
        } else if (!DecodeUtf8(word, i)) {
            std::string out;
            DictToEngine(word, DictEncoding::Latin9, out);
            return out;
        }
    }
    // The trip through UTF-8 turns marker bytes into U+00FF, so Utf8ToEngine normalises the whole
    // word and writes the marker back as its byte.
    return Utf8ToEngine(EngineToUtf8(word));
}

std::string EngineToUtf8(std::string_view engine)
{
    if (IsPlainUtf8(engine))
        return std::string(engine);
    std::string out;
    out.reserve(engine.size());
    for (char32_t cp : CodePoints(engine))
        AppendUtf8(out, cp);
    return out;
}

bool EngineToDict(std::string_view engine, DictEncoding enc, std::string& out)
{
    // ASCII reads the same in every encoding here, and engine text without
    // the marker byte or U+FFFD is the UTF-8 form.
    if (isNfcQuick(engine) || (enc == DictEncoding::Utf8 && IsPlainUtf8(engine) &&
                               engine.find("\xEF\xBF\xBD") == std::string_view::npos)) {
        out.assign(engine);
        return true;
    }
    // On a false return, out keeps the characters converted so far.
    out.clear();
    const std::vector<char32_t> cps = CodePoints(engine);
    for (char32_t cp : cps) {
        switch (enc) {
        case DictEncoding::Utf8:
            // U+FFFD stands for an invalid sequence, so the word has no form in a UTF-8 dictionary
            // and can never be found there.
            if (cp == REPLACEMENT_CHAR)
                return false;
            AppendUtf8(out, cp);
            break;
        case DictEncoding::Latin1:
            if (cp > 0xFF)
                return false;
            // Here the marker (U+00FF) becomes the byte 0xFF, since ISO-8859-1 holds that
            // character.
            out += static_cast<char>(cp);
            break;
        case DictEncoding::Latin9: {
            const int b = codePointToLatin9(cp);
            if (b < 0)
                return false;
            out += static_cast<char>(b);
            break;
        }
        case DictEncoding::Unsupported: return false;
        }
    }
    return true;
}

bool DictToEngine(std::string_view text, DictEncoding enc, std::string& out)
{
    out.clear();
    std::string utf8;
    bool valid = true;
    switch (enc) {
    case DictEncoding::Utf8:
        for (size_t i = 0; i < text.size();) {
            const std::optional<char32_t> cp = DecodeUtf8(text, i);
            // The first invalid sequence makes the answer false, but conversion goes on, so out
            // still gets a full text with U+FFFD in the bad places.
            valid = valid && cp.has_value();
            AppendUtf8(utf8, cp ? *cp : REPLACEMENT_CHAR);
        }
        break;
    case DictEncoding::Latin1:
        for (unsigned char c : text)
            AppendUtf8(utf8, c);
        break;
    case DictEncoding::Latin9:
        for (unsigned char c : text)
            AppendUtf8(utf8, latin9ToCodePoint(c));
        break;
    case DictEncoding::Unsupported: return false;
    }
    // Utf8ToEngine normalises the text and turns U+00FF into the marker byte, so a dictionary's
    // 0xFF in ISO-8859-1 ends up as the marker byte.
    out = Utf8ToEngine(utf8);
    return valid;
}

bool IsUnicodeLetter(char32_t c)
{
    return u_isalpha(static_cast<UChar32>(c));
}

char32_t ToLower(char32_t c)
{
    // Maps one code point to one code point. Mappings that need context or produce several
    // characters are not applied.
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

char32_t ToUpper(char32_t c)
{
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

std::string EngineLower(std::string_view s)
{
    // An ASCII text is lowered byte by byte in place, without building a code-point vector.
    if (isNfcQuick(s)) {
        std::string out(s);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    std::vector<char32_t> cps = CodePoints(s);
    for (char32_t& c : cps)
        c = ToLower(c);
    return FromCodePoints(cps);
}

std::string EngineUpper(std::string_view s)
{
    std::vector<char32_t> cps = CodePoints(s);
    for (char32_t& c : cps)
        c = ToUpper(c);
    return FromCodePoints(cps);
}

std::string FoldApostrophes(std::string_view engine)
{
    // Searches the bytes for U+2019 (E2 80 99) and U+02BC (CA BC); a text with neither is returned
    // as a copy without decoding.
    if (engine.find("\xE2\x80\x99") == std::string_view::npos &&
        engine.find("\xCA\xBC") == std::string_view::npos)
        return std::string(engine);
    std::vector<char32_t> cps = CodePoints(engine);
    for (char32_t& c : cps) {
        if (IsApostrophe(c))
            c = U'\'';
    }
    return FromCodePoints(cps);
}

} // namespace qk::hm
