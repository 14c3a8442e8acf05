// HMTools: Convert, CustomStrip and GetIdx over UTF-8 texts (see the header on
// why they count characters). CustomStrip's marker ranges are the code points
// U+007F..U+009F and U+00FF, the characters an 8-bit host text keeps at those
// byte values.
#include "lingu/HMTools.h"

#include "lingu/HMImpl.h"
#include "platform/hm364/HmAbi.h"
#include "platform/tools/CharSet.h"

#include <cstring>
#include <vector>

namespace qk {

extern "C" QK_EXPORT const char DK_SOFT_HYPHEN = '=';

namespace {

constexpr size_t CORE_MAX = 63;

std::vector<char32_t> codePoints(std::string_view text)
{
    std::vector<char32_t> cps;
    for (size_t i = 0; i < text.size();) {
        const std::optional<char32_t> cp = DecodeUtf8(text, i);
        cps.push_back(cp ? *cp : U'?');
    }
    return cps;
}

bool isMarker(char32_t c)
{
    return c >= 0x7F && c <= 0x9F;
}

} // namespace

size_t CharCount(std::string_view text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n)
        (void)DecodeUtf8(text, i);
    return n;
}

size_t CharOffset(std::string_view text, size_t n)
{
    size_t i = 0;
    for (size_t k = 0; k < n && i < text.size(); ++k)
        (void)DecodeUtf8(text, i);
    return i;
}

const char* Convert(const char* text, uint16_t direction, HMImpl& binding)
{
    char* buf = binding.GetConvertBuffer();
    const size_t len = text ? strnlen(text, HMImpl::CONVERT_BUFFER_SIZE) : 0;
    // Both directions take 64 characters (the engine set is UTF-8 as well).
    const size_t n = CharOffset(std::string_view(text ? text : "", len), hm::HM_WORD_MAX);
    if (text != buf)
        std::memmove(buf, text ? text : "", n);
    buf[n] = '\0';
    if (!binding.IsLoaded())
        binding.LoadDll();
    binding.SLfchcnv(buf, static_cast<uint16_t>(n), buf, direction,
                     static_cast<uint16_t>(HMImpl::CONVERT_BUFFER_SIZE));
    return buf;
}

String CustomStrip(const String& word, String& lead, String& trail)
{
    const std::vector<char32_t> cps = codePoints(word);
    const size_t len = cps.size();
    size_t nLead = 0;
    while (nLead < len && (isMarker(cps[nLead]) || cps[nLead] == U'{' || cps[nLead] == U'['))
        ++nLead;
    size_t nTrail = 0;
    while (nTrail < len) {
        const char32_t c = cps[len - 1 - nTrail];
        if (!(isMarker(c) || c == U'}' || c == U']' || c == 0xFF))
            break;
        ++nTrail;
    }
    const size_t leadBytes = CharOffset(word, nLead);
    lead = String(word.substr(0, leadBytes));
    trail = String(word.substr(CharOffset(word, len - nTrail)));
    // A negative remainder is taken as a large unsigned count, so only the
    // 63-character limit applies then.
    const auto remainder = static_cast<uint16_t>(len - nLead - nTrail);
    const size_t coreChars = std::min<size_t>(CORE_MAX, remainder);
    const std::string_view rest = std::string_view(word).substr(leadBytes);
    return String(rest.substr(0, CharOffset(rest, coreChars)));
}

uint16_t GetIdx(const uint32_t mask1[2], const uint32_t mask2[2], uint16_t start, uint16_t length,
                uint16_t leadMin, uint16_t trailMin, String* word)
{
    const uint32_t mask[2] = {mask1[0] | mask2[0], mask1[1] | mask2[1]};
    const int end = static_cast<int>(length) - static_cast<int>(trailMin);
    const int first = static_cast<int>(start) + static_cast<int>(leadMin) - 1;
    uint16_t last = HYPH_NONE;
    std::vector<size_t> positions;
    for (int p = start; p < end && p - start < 64; ++p) {
        if (p >= first && hm::MaskBit(mask, static_cast<unsigned>(p - start))) {
            last = static_cast<uint16_t>(p);
            if (word)
                positions.push_back(static_cast<size_t>(p));
        }
    }
    if (word && !positions.empty()) {
        String out;
        size_t from = 0;
        for (size_t p : positions) {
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
