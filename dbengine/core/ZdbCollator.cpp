// ZdbCollator: the engine's text order over the application's International.
#include "dbengine/core/ZdbCollator.h"

#include "dbengine/core/ZdbTools.h"

namespace qk {

int ZdbCollator::Compare(std::string_view a, std::string_view b, CharSet charSet, bool ignoreCase)
{
    return ZdbTools::GetInternational().Compare(a, b, ignoreCase ? INTN_COMPARE_IGNORECASE : 0,
                                                charSet);
}

bool ZdbCollator::Equal(std::string_view a, std::string_view b, CharSet charSet)
{
    return ZdbTools::GetInternational().EqualsIgnoringCase(a, b, charSet);
}

void ZdbCollator::SortKey(std::string_view text, CharSet charSet, std::string& key, bool ignoreCase)
{
    ZdbTools::GetInternational().GetSortKey(text, key, ignoreCase ? INTN_COMPARE_IGNORECASE : 0,
                                            charSet);
}

bool ZdbCollator::AsciiSortKey(std::string_view text, std::string& key)
{
    return ZdbTools::GetInternational().GetAsciiSortKey(text, key);
}

const AsciiCollation* ZdbCollator::AsciiOrder()
{
    return ZdbTools::GetInternational().GetAsciiCollation();
}

bool ZdbCollator::SortKeyOfAscii(std::string_view asciiKey, CharSet charSet, std::string& key)
{
    return ZdbTools::GetInternational().GetSortKeyOfAscii(asciiKey, key, charSet);
}

} // namespace qk
