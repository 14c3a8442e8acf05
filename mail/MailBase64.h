// MailBase64: base64 (RFC 4648, with padding) for header words and settings.
#pragma once

#include "platform/tools/String.h"

#include <string_view>

namespace qk {

class MailBase64 {
public:
    [[nodiscard]] static String Encode(std::string_view bytes);
    // Characters outside the alphabet are passed over.
    [[nodiscard]] static String Decode(std::string_view text);
};

} // namespace qk
