// MimeCharset: labels to iconv names, conversion with replacement characters.
#include "platform/tools/MimeCharset.h"

#include "platform/tools/CharSet.h"

#include <cerrno>
#include <iconv.h>

namespace qk {

namespace {

// Labels that name ISO-8859-1 or US-ASCII (the aliases of the IANA registry).
constexpr std::string_view LATIN1_LABELS[] = {
    "iso-8859-1", "iso8859-1", "iso_8859-1",     "iso_8859-1:1987", "iso-ir-100", "latin1",
    "l1",         "cp819",     "ibm819",         "csisolatin1",     "iso88591",   "us-ascii",
    "ascii",      "us",        "ansi_x3.4-1968", "iso646-us",       "csascii",    "iso-ir-6",
};

// Only lower-case letters are allowed because IconvName lowers the label first; '/' is excluded,
// so iconv options such as "//TRANSLIT" are refused before iconv_open.
bool IsLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':' || c == '+';
}

bool IsValidUtf8(std::string_view s)
{
    // Each byte at or above 0x80 starts a sequence checked by DecodeUtf8; the first one it rejects
    // makes the whole text invalid.
    for (size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!DecodeUtf8(s, i))
            return false;
    }
    return true;
}

} // namespace

String MimeCharset::IconvName(std::string_view label)
{
    String name(Trim(label, WHITESPACE));
    // Quotes are stripped only when both ends have one, and blanks inside are trimmed again: "\"
    // utf-8 \"" becomes "utf-8".
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = String(Trim(std::string_view(name).substr(1, name.size() - 2), WHITESPACE));
    // "utf-8*en" becomes "utf-8"; without a '*', find gives npos and the whole name is kept.
    name = name.substr(0, name.find('*'));
    name = AsciiLower(name);
    if (name.empty())
        return {};
    for (char c : name)
        if (!IsLabelChar(c))
            return {};
    for (std::string_view latin1 : LATIN1_LABELS)
        if (name == latin1)
            return "WINDOWS-1252";
    // The label is checked by opening a converter and closing it at once; the lowered label itself
    // is returned.
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == iconv_t(-1))
        return {};
    iconv_close(cd);
    return name;
}

bool MimeCharset::ToUtf8(std::string_view label, std::string_view bytes, String& out)
{
    // out is cleared first, so it is empty whenever the function returns false.
    out.clear();
    const String name = IconvName(label);
    if (name.empty())
        return false;
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == iconv_t(-1))
        return false;
    out.reserve(bytes.size() + bytes.size() / 2 + 16);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    for (;;) {
        char* o = buffer;
        size_t outLeft = sizeof buffer;
        // Empty input passes a null input pointer, which asks iconv only to write out its shift
        // state.
        const size_t r = iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &outLeft);
        // Output is appended after every call, failing ones included, because iconv converts as
        // much as it can before it stops.
        out.append(buffer, sizeof buffer - outLeft);
        if (r != size_t(-1)) {
            if (inLeft == 0) {
                // The shift state back to its start (stateful sets).
                o = buffer;
                outLeft = sizeof buffer;
                iconv(cd, nullptr, nullptr, &o, &outLeft);
                out.append(buffer, sizeof buffer - outLeft);
                break;
            }
            continue;
        }
        // E2BIG only means the buffer is full; the next pass starts from where `in` stopped, with
        // a fresh buffer.
        if (errno == E2BIG)
            continue;
        AppendUtf8(out, REPLACEMENT_CHAR);
        // An incomplete sequence at the end, or a bad byte that is the last one, ends the
        // conversion after its single U+FFFD.
        if (errno == EINVAL || inLeft <= 1) // a sequence cut off at the end
            break;
        // Skipping one byte at a time lets conversion pick up again at the next byte.
        ++in; // EILSEQ: the byte is no character; go on after it
        --inLeft;
    }
    iconv_close(cd);
    return true;
}

String MimeCharset::Decode8Bit(std::string_view bytes)
{
    if (IsAscii(bytes) || IsValidUtf8(bytes))
        return String(bytes);
    return ConvertToUtf8(bytes, CHARSET_ANSI);
}

String MimeCharset::CharsetParam(std::string_view contentType)
{
    size_t semi = contentType.find(';');
    // Each pass takes one parameter, which runs up to the next ';' outside quotes.
    while (semi != std::string_view::npos) {
        std::string_view rest = contentType.substr(semi + 1);
        // Quoted values may hold ';'.
        size_t end = 0;
        bool quoted = false;
        for (; end < rest.size(); ++end) {
            if (rest[end] == '"')
                quoted = !quoted;
            else if (rest[end] == '\\' && quoted)
                ++end;
            else if (rest[end] == ';' && !quoted)
                break;
        }
        // A quoted backslash as the last character pushes end to rest.size()+1; min clamps it to
        // the text.
        std::string_view param = Trim(rest.substr(0, std::min(end, rest.size())), WHITESPACE);
        const size_t eq = param.find('=');
        if (eq != std::string_view::npos &&
            AsciiEqualsIgnoreCase(Trim(param.substr(0, eq), WHITESPACE), "charset")) {
            String value(Trim(param.substr(eq + 1), WHITESPACE));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        // semi+1+end is the next ';' counted in contentType; reaching the end of rest stops the
        // loop.
        semi = end < rest.size() ? semi + 1 + end : std::string_view::npos;
    }
    return {};
}

} // namespace qk
