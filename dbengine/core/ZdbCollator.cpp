// ZdbCollator: the engine's text order over the application's International,
// or code-point order in the C and POSIX locales (ZdbTools::IsCodePointOrder).
//
// Code-point order keeps the rule that case decides only between texts that
// are otherwise equal: texts compare by their case-folded code points first
// and by their own code points after, so WHERE (case ignored) and ORDER BY
// agree. UTF-8 bytes compare as their code points do.
#include "dbengine/core/ZdbCollator.h"

#include "dbengine/core/ZdbTools.h"
#include "platform/tools/CharSet.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace qk {

namespace {

// `text` (held in `charSet`) as UTF-8, each character case-folded when
// `fold` is set, appended to `out`.
void AppendCodePoints(std::string_view text, CharSet charSet, bool fold, std::string& out)
{
    // Every character set holds ASCII as its own bytes (DecodeChar).
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += char(fold && b >= 'A' && b <= 'Z' ? b + 32 : b);
            ++i;
            continue;
        }
        char32_t cp = DecodeChar(text, i, charSet);
        if (fold)
            cp = char32_t(u_foldCase(UChar32(cp), U_FOLD_CASE_DEFAULT));
        AppendUtf8(out, cp);
    }
}

int Sign(int c)
{
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Compare on texts of ASCII bytes, answered in place; false (`result`
// untouched) when a byte outside ASCII comes first.
bool AsciiCompare(std::string_view a, std::string_view b, bool ignoreCase, int& result)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            return false;
        const unsigned char fx = static_cast<unsigned char>(x - 'A') < 26 ? x + 32 : x;
        const unsigned char fy = static_cast<unsigned char>(y - 'A') < 26 ? y + 32 : y;
        if (fx != fy) {
            result = fx < fy ? -1 : 1;
            return true;
        }
    }
    for (size_t i = n; i < a.size() || i < b.size(); ++i)
        if (static_cast<unsigned char>(i < a.size() ? a[i] : b[i]) >= 0x80)
            return false;
    result = a.size() == b.size() ? (ignoreCase ? 0 : Sign(a.compare(b)))
                                  : (a.size() < b.size() ? -1 : 1);
    return true;
}

int CodePointCompare(std::string_view a, std::string_view b, CharSet charSet, bool ignoreCase)
{
    int quick = 0;
    if (AsciiCompare(a, b, ignoreCase, quick))
        return quick;
    thread_local std::string fa, fb;
    fa.clear();
    fb.clear();
    AppendCodePoints(a, charSet, true, fa);
    AppendCodePoints(b, charSet, true, fb);
    const int folded = Sign(fa.compare(fb));
    if (folded != 0 || ignoreCase)
        return folded;
    fa.clear();
    fb.clear();
    AppendCodePoints(a, charSet, false, fa);
    AppendCodePoints(b, charSet, false, fb);
    return Sign(fa.compare(fb));
}

// Appends `bytes` so that a 0 byte can end it: 0 and 1 become 1 1 and 1 2,
// which keeps the byte order.
void AppendEscaped(std::string_view bytes, std::string& key)
{
    for (char c : bytes) {
        if (c == 0 || c == 1) {
            key += '\x01';
            key += char(c + 1);
        } else {
            key += c;
        }
    }
}

void CodePointSortKey(std::string_view text, CharSet charSet, std::string& key, bool ignoreCase)
{
    thread_local std::string part;
    key.clear();
    part.clear();
    AppendCodePoints(text, charSet, true, part);
    if (ignoreCase) {
        key.assign(part);
        return;
    }
    AppendEscaped(part, key);
    key += '\0';
    part.clear();
    AppendCodePoints(text, charSet, false, part);
    AppendEscaped(part, key);
}

} // namespace

int ZdbCollator::Compare(std::string_view a, std::string_view b, CharSet charSet, bool ignoreCase)
{
    if (ZdbTools::IsCodePointOrder())
        return CodePointCompare(a, b, charSet, ignoreCase);
    return ZdbTools::GetInternational().Compare(a, b, ignoreCase ? INTN_COMPARE_IGNORECASE : 0,
                                                charSet);
}

bool ZdbCollator::Equal(std::string_view a, std::string_view b, CharSet charSet)
{
    if (ZdbTools::IsCodePointOrder())
        return a == b || CodePointCompare(a, b, charSet, true) == 0;
    return ZdbTools::GetInternational().EqualsIgnoringCase(a, b, charSet);
}

void ZdbCollator::SortKey(std::string_view text, CharSet charSet, std::string& key, bool ignoreCase)
{
    if (ZdbTools::IsCodePointOrder())
        return CodePointSortKey(text, charSet, key, ignoreCase);
    ZdbTools::GetInternational().GetSortKey(text, key, ignoreCase ? INTN_COMPARE_IGNORECASE : 0,
                                            charSet);
}

bool ZdbCollator::AsciiSortKey(std::string_view text, std::string& key)
{
    if (ZdbTools::IsCodePointOrder())
        return false;
    return ZdbTools::GetInternational().GetAsciiSortKey(text, key);
}

const AsciiCollation* ZdbCollator::AsciiOrder()
{
    if (ZdbTools::IsCodePointOrder())
        return nullptr;
    return ZdbTools::GetInternational().GetAsciiCollation();
}

bool ZdbCollator::SortKeyOfAscii(std::string_view asciiKey, CharSet charSet, std::string& key)
{
    if (ZdbTools::IsCodePointOrder())
        return false;
    return ZdbTools::GetInternational().GetSortKeyOfAscii(asciiKey, key, charSet);
}

std::string ZdbCollator::OrderName(CharSet charSet)
{
    std::string name = std::to_string(int(charSet));
    if (ZdbTools::IsCodePointOrder())
        return name + "/code points";
    LanguageType language = ZdbTools::GetInternational().GetLanguage();
    if (language == LANGUAGE_SYSTEM || language == LANGUAGE_DONTKNOW)
        language = International::GetSystemLanguage();
    return name + "/" + std::to_string(language);
}

} // namespace qk
