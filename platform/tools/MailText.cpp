// MailText: date zones and mailboxes as text.
#include "platform/tools/MailText.h"

namespace qk {

namespace {

// A zone name with its offset in whole hours; ZoneOffset multiplies it by 3600.
struct ZoneName {
    const char* name;
    int hours;
};
constexpr ZoneName ZONES[] = {{"UT", 0},   {"UTC", 0},  {"GMT", 0},  {"Z", 0},
                              {"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                              {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};

} // namespace

long MailText::ZoneOffset(std::string_view zone)
{
    // Only the sign and the first four characters are read; anything after the fifth is ignored.
    if (zone.size() >= 5 && (zone[0] == '+' || zone[0] == '-')) {
        long hhmm = 0;
        for (size_t i = 1; i < 5; ++i) {
            if (zone[i] < '0' || zone[i] > '9')
                return 0;
            // For "-0130", hhmm becomes 130, giving 1*3600 + 30*60 = 5400, which is negated to
            // -5400.
            hhmm = hhmm * 10 + (zone[i] - '0');
        }
        // Minutes above 59 make the zone unknown (0); hours are not limited, so "+9900" gives
        // 356400.
        if (hhmm % 100 > 59)
            return 0;
        const long offset = (hhmm / 100) * 3600 + (hhmm % 100) * 60;
        return zone[0] == '-' ? -offset : offset;
    }
    // Names are matched ignoring case, so "est" gives -18000.
    for (const ZoneName& z : ZONES)
        if (AsciiEqualsIgnoreCase(zone, z.name))
            return long(z.hours) * 3600;
    return 0;
}

String MailText::FormatMailbox(std::string_view name, std::string_view address)
{
    String clean;
    // Controls and DEL become blanks so the name cannot break the header line; the result is then
    // trimmed.
    for (char c : name)
        clean += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    clean = String(Trim(clean, WHITESPACE));
    if (clean.empty())
        return String(address);
    // '.' counts as a special, so "J. Smith" gets quoted.
    if (clean.find_first_of("()<>[]:;@\\,.\"") == String::npos)
        return clean + " <" + String(address) + ">";
    String quoted = "\"";
    // Each '\' and '"' gets a backslash before it: Ann "A" becomes "Ann \"A\"".
    for (char c : clean) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\" <" + String(address) + ">";
}

} // namespace qk
