// ElementName: validity and directory order of compound-file element names.
//
// Names arrive as UTF-8; they are measured and compared as UTF-16, the form a
// compound file stores. Text that is not valid UTF-8 never equals a valid name
// and sorts by its bytes, so lookups of garbage simply find nothing.
#include "platform/storage/ElementName.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <string>

namespace qk {

namespace {

// UTF-16 form, each code point upper-cased (simple mapping keeps the length of
// BMP characters). False for invalid UTF-8.
bool upperKey(std::string_view utf8, std::u16string& out)
{
    out.clear();
    if (utf8.empty())
        return true;
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    u_strFromUTF8(nullptr, 0, &len, utf8.data(), int32_t(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return false;
    std::u16string units(size_t(len), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), len, nullptr, utf8.data(), int32_t(utf8.size()), &status);
    if (U_FAILURE(status))
        return false;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size();) {
        UChar32 c;
        U16_NEXT(units.data(), i, units.size(), c);
        UChar32 u = u_toupper(c);
        if (U16_LENGTH(u) != U16_LENGTH(c))
            u = c; // keep the unit count of the stored name
        if (U_IS_BMP(u)) {
            out.push_back(char16_t(u));
        } else {
            out.push_back(char16_t(U16_LEAD(u)));
            out.push_back(char16_t(U16_TRAIL(u)));
        }
    }
    return true;
}

} // namespace

ErrCode ElementName::Check(std::string_view utf8)
{
    std::u16string key;
    if (utf8.empty() || !upperKey(utf8, key) || key.size() > MAX_UNITS)
        return ERRCODE_IO_CANTCREATE;
    for (char16_t c : key) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!')
            return ERRCODE_IO_CANTCREATE;
    }
    if (Equal(utf8, COMPOBJ))
        return ERRCODE_IO_CANTCREATE;
    return ERRCODE_NONE;
}

int ElementName::Compare(std::string_view a, std::string_view b)
{
    std::u16string ka, kb;
    const bool va = upperKey(a, ka);
    const bool vb = upperKey(b, kb);
    if (!va || !vb) {
        if (va != vb)
            return va ? -1 : 1;
        return a.compare(b);
    }
    if (ka.size() != kb.size())
        return ka.size() < kb.size() ? -1 : 1;
    return ka.compare(kb);
}

std::u16string ElementName::ToUtf16(std::string_view utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    u_strFromUTF8WithSub(nullptr, 0, &len, utf8.data(), int32_t(utf8.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string out(size_t(len), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), len, nullptr, utf8.data(), int32_t(utf8.size()), 0xFFFD,
                         nullptr, &status);
    return U_FAILURE(status) ? std::u16string() : out;
}

String ElementName::FromUtf16(std::u16string_view units)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    u_strToUTF8WithSub(nullptr, 0, &len, units.data(), int32_t(units.size()), 0xFFFD, nullptr,
                       &status);
    String out(size_t(len), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), len, nullptr, units.data(), int32_t(units.size()), 0xFFFD,
                       nullptr, &status);
    return U_FAILURE(status) ? String() : out;
}

} // namespace qk
