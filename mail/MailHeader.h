// MailHeader: the header section of a received message as fields: names
// matched without regard to case, folded lines joined, encoded words
// (=?charset?B|Q?...?=) decoded to UTF-8, RFC 5322 dates and address lists.
#pragma once

#include "platform/tools/Date.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/tools/Time.h"

#include <string_view>
#include <utility>
#include <vector>

namespace qk {

class QK_EXPORT MailHeader {
public:
    // Reads header lines from the start of `message` up to the first empty
    // line; answers the offset of the body (after that line, or the end).
    size_t Parse(std::string_view message);

    // The first field of that name (unfolded, raw), or empty.
    [[nodiscard]] String Get(std::string_view name) const;
    [[nodiscard]] const std::vector<std::pair<String, String>>& Fields() const { return m_fields; }

    // Encoded words decoded (their charset labels read as MimeCharset
    // reads them); unknown character sets and broken words stay as they are.
    [[nodiscard]] static String DecodeWords(std::string_view value);
    // An RFC 5322 date as local date and time; false when unreadable. Zones
    // are numeric or the names of RFC 5322 (UT, GMT, EST ... PDT); military
    // letters and unknown names count as -0000, i.e. UTC.
    [[nodiscard]] static bool ParseDate(std::string_view value, Date& date, Time& time);
    // The date and time as an RFC 5322 date in the local zone.
    [[nodiscard]] static String FormatDate(const Date& date, const Time& time);
    // An address list split at the commas between addresses (not inside
    // quotes, angle brackets or comments), each trimmed.
    [[nodiscard]] static std::vector<String> SplitAddresses(std::string_view list);
    // One address of a list as "Name <address>", its display name decoded
    // and quoted where RFC 5322 needs it, so the text reads back as this one
    // address (controls in the name become blanks); just the address when
    // the name is empty. An address without angle brackets is only decoded.
    [[nodiscard]] static String FormatAddress(std::string_view address);
    // The text as an unstructured header value: line breaks and other
    // controls become blanks; with non-ASCII bytes, one UTF-8 encoded word.
    [[nodiscard]] static String EncodeText(std::string_view text);

private:
    std::vector<std::pair<String, String>> m_fields;
};

} // namespace qk
