// HMTools: Convert, CustomStrip and GetIdx over UTF-8 texts (see the header on
// why they count characters). CustomStrip's marker ranges are the code points
// U+007F..U+009F and U+00FF, the characters an 8-bit host text keeps at those
// byte values.
#include "lingu/HMTools.h"

#include "lingu/HMImpl.h"
#include "platform/hm364/HmAbi.h"
#include "platform/tools/CharSet.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qk {

extern "C" QK_EXPORT const char DK_SOFT_HYPHEN = '=';

namespace {

// Bytes of the markup character at the start of s (U+007F..U+009F, '{' or
// '['), or 0.
size_t leadMarkup(std::string_view s)
{
    if (s.empty())
        return 0;
    const auto c = static_cast<unsigned char>(s[0]);
    if (c == '{' || c == '[' || c == 0x7F)
        return 1;
    return c == 0xC2 && s.size() > 1 && static_cast<unsigned char>(s[1]) >= 0x80 &&
                   static_cast<unsigned char>(s[1]) <= 0x9F
               ? 2
               : 0;
}

// Bytes of the markup character at the end of s (U+007F..U+009F, '}', ']' or
// U+00FF), or 0. Neither 0xC2 nor 0xC3 continues a sequence, so the last two
// bytes read as one character whatever precedes them.
size_t trailMarkup(std::string_view s)
{
    if (s.empty())
        return 0;
    const auto c = static_cast<unsigned char>(s.back());
    if (c == '}' || c == ']' || c == 0x7F)
        return 1;
    if (s.size() < 2)
        return 0;
    const auto p = static_cast<unsigned char>(s[s.size() - 2]);
    return (p == 0xC2 && c >= 0x80 && c <= 0x9F) || (p == 0xC3 && c == 0xBF) ? 2 : 0;
}

} // namespace

size_t CharCount(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i; // ASCII: a byte a character
    size_t n = i;
    for (; i < text.size(); ++n)
        (void)DecodeUtf8(text, i);
    return n;
}

size_t CharOffset(std::string_view text, size_t n)
{
    size_t i = 0;
    while (i < n && i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i; // ASCII: a byte a character
    for (size_t k = i; k < n && i < text.size(); ++k)
        (void)DecodeUtf8(text, i);
    return i;
}

WordScan ScanWord(std::string_view text, size_t maxChars)
{
    WordScan s;
    // The ASCII start (a byte a character, up to a NUL) in a tight loop.
    const size_t asciiEnd = std::min(text.size(), maxChars);
    size_t i = 0;
    // Eight bytes at a time while none is NUL or from 0x80 on.
    for (uint64_t v; i + 8 <= asciiEnd; i += 8) {
        std::memcpy(&v, text.data() + i, 8);
        if (HasNulOrNonAscii(v))
            break;
    }
    while (i < asciiEnd && static_cast<unsigned char>(text[i]) - 1u < 0x7Fu)
        ++i;
    s.chars = i;
    for (; i < text.size() && text[i] != '\0' && s.chars < maxChars; ++s.chars) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i; // ASCII: a byte a character
            continue;
        }
        const std::optional<char32_t> cp = DecodeUtf8(text, i);
        s.engineForm = s.engineForm && cp && *cp < 0x300 && *cp != 0xFF;
    }
    s.bytes = i;
    return s;
}

bool ScanTwoByteWord(std::string_view text, size_t maxChars, WordScan& scan)
{
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++chars) {
        if (chars == maxChars)
            return false; // ScanWord cuts the text
        const auto c = static_cast<unsigned char>(text[i]);
        if (c - 1U < 0x7FU) {
            ++i;
            continue;
        }
        // Lead bytes 0xC2..0xCB start U+0080..U+02FF (0xC0 and 0xC1 only
        // overlong forms).
        if (c - 0xC2U > 0xCBU - 0xC2U || i + 1 == text.size())
            return false;
        const auto d = static_cast<unsigned char>(text[i + 1]);
        if ((d & 0xC0U) != 0x80U || (c == 0xC3 && d == 0xBF))
            return false;
        i += 2;
    }
    scan = {text.size(), chars, true};
    return true;
}

const char* Convert(const char* text, uint16_t direction, HMImpl& binding)
{
    char* buf = binding.GetConvertBuffer();
    const size_t len = text ? strnlen(text, HMImpl::CONVERT_BUFFER_SIZE) : 0;
    // Both directions take 64 characters (the engine set is UTF-8 as well).
    const size_t n =
        len <= hm::HM_WORD_MAX ? len : CharOffset(std::string_view(text, len), hm::HM_WORD_MAX);
    if (text != buf)
        std::memmove(buf, text ? text : "", n);
    buf[n] = '\0';
    if (!binding.IsLoaded())
        binding.LoadDll();
    binding.SLfchcnv(buf, static_cast<uint16_t>(n), buf, direction,
                     static_cast<uint16_t>(HMImpl::CONVERT_BUFFER_SIZE));
    return buf;
}

bool HasMarkupOrExcess(std::string_view word)
{
    return leadMarkup(word) > 0 || trailMarkup(word) > 0 ||
           (word.size() > STRIP_CORE_MAX && CharCount(word) > STRIP_CORE_MAX);
}

String CustomStrip(const String& word, String& lead, String& trail)
{
    // Byte by byte: the markup characters are recognised by their UTF-8 form
    // (an invalid byte counts as one character, as everywhere here).
    const std::string_view w(word);
    size_t leadBytes = 0;
    while (const size_t k = leadMarkup(w.substr(leadBytes)))
        leadBytes += k;
    size_t trailStart = w.size();
    while (const size_t k = trailMarkup(w.substr(0, trailStart)))
        trailStart -= k;
    lead.assign(w.substr(0, leadBytes));
    trail.assign(w.substr(trailStart));
    std::string_view rest = w.substr(leadBytes);
    // When the runs overlap (a word of markup alone), only the 63-character
    // limit applies.
    if (trailStart >= leadBytes)
        rest = rest.substr(0, trailStart - leadBytes);
    if (rest.size() > STRIP_CORE_MAX)
        rest = rest.substr(0, CharOffset(rest, STRIP_CORE_MAX));
    return String(rest);
}

uint16_t GetIdx(const uint32_t mask1[2], const uint32_t mask2[2], uint16_t start, uint16_t length,
                uint16_t leadMin, uint16_t trailMin, String* word)
{
    uint64_t valid = ValidHyphens(mask1, mask2, start, length, leadMin, trailMin);
    const uint16_t last = LastHyphen(valid, start);
    if (valid != 0 && word) {
        String out;
        size_t from = 0;
        for (; valid != 0; valid &= ~(uint64_t{1} << (63 - std::countl_zero(valid)))) {
            const size_t p = start + static_cast<size_t>(std::countl_zero(valid));
            const size_t to = CharOffset(*word, p + 1);
            out.append(*word, from, to - from);
            out += DK_SOFT_HYPHEN;
            from = to;
        }
        out.append(*word, from, std::string::npos);
        *word = std::move(out);
    }
    return last;
}

} // namespace qk
