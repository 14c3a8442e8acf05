// MimeCharset: texts of mails in the character set their labels name
// (Content-Type's charset parameter, encoded words), and raw 8-bit header
// text, turned into UTF-8 the way mail readers do it.
#pragma once

#include "platform/tools/String.h"

#include <string_view>

namespace qk {

class MimeCharset {
public:
    // The iconv name for a charset label: blanks and double quotes around it
    // trimmed, case ignored, an RFC 2231 language ("*en") dropped. Labels of
    // ISO-8859-1 and US-ASCII read as windows-1252, a superset whose extra
    // characters senders put under those labels. Empty for a label iconv
    // does not know, or one that is no plain name (iconv's "//" options).
    [[nodiscard]] static String IconvName(std::string_view label);

    // `bytes` in the labelled set as UTF-8; a sequence that is no character
    // of the set becomes U+FFFD. False (and `out` empty) for an unknown label.
    [[nodiscard]] static bool ToUtf8(std::string_view label, std::string_view bytes, String& out);

    // Raw header text: valid UTF-8 stays as it is, anything else is read as
    // windows-1252. Always valid UTF-8.
    [[nodiscard]] static String Decode8Bit(std::string_view bytes);

    // The value of the charset parameter of a Content-Type text (unquoted),
    // or empty.
    [[nodiscard]] static String CharsetParam(std::string_view contentType);
};

} // namespace qk
