// MailText: pieces of RFC 5322 text that every reader and writer of mail
// headers here must agree on: the offsets of date zones and the form of a
// mailbox written back as text.
#pragma once

#include "platform/tools/String.h"

#include <string_view>

namespace qk {

class MailText {
public:
    // The offset from UTC in seconds of a date's zone: "+hhmm"/"-hhmm", or
    // the names of RFC 5322 (UT, UTC, GMT, Z, EST, EDT, CST, CDT, MST, MDT,
    // PST, PDT, case ignored). The other military letters had their signs
    // wrong in RFC 822, so RFC 5322 reads them as -0000: 0 here, like
    // anything not known.
    [[nodiscard]] static long ZoneOffset(std::string_view zone);

    // A mailbox as "Name <address>", the display name quoted (with '\\' before
    // '"' and '\\') when it holds one of RFC 5322's specials, and controls in
    // it blanked, so the text reads back as this one mailbox; just the
    // address when the name is empty.
    [[nodiscard]] static String FormatMailbox(std::string_view name, std::string_view address);
};

} // namespace qk
