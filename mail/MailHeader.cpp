// MailHeader: header fields, encoded words, dates, address lists.
#include "mail/MailHeader.h"

#include "mail/MailBase64.h"
#include "platform/tools/MailText.h"
#include "platform/tools/MimeCharset.h"

#include <cstring>
#include <ctime>

namespace qk {

namespace {

// ASCII-only lowercasing, independent of the current locale, so header names and month words
// compare the same everywhere.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// Answers 0..15 for a hex digit in either case and -1 otherwise, which lets DecodeQ test both
// digits before it consumes them.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Q-encoding of an encoded word: '_' stands for a blank and "=XY" for the byte with hex value XY;
// anything else is copied, including an '=' not followed by two hex digits.
String DecodeQ(std::string_view in)
{
    String out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '_')
            out += ' ';
        else if (in[i] == '=' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 &&
                 HexValue(in[i + 2]) >= 0) {
            // For example "=C3" gives 12*16+3 = 195; i then skips both digits.
            out += char(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
            i += 2;
        } else
            out += in[i];
    }
    return out;
}

// The position of the '<' that opens the address of a mailbox (outside
// quotes and comments), or npos.
size_t AngleStart(std::string_view address)
{
    // Each '<' overwrites this, so the last one outside quotes and comments wins: in "\"a<b\"
    // <c@d>" the quoted '<' is skipped and the second one is answered.
    size_t found = std::string_view::npos;
    bool quoted = false;
    int comment = 0;
    for (size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        // Inside quotes a backslash skips the next character, so \" does not end the quoted part.
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"' && comment == 0) {
            quoted = true;
        } else if (c == '(') {
            ++comment;
        } else if (c == ')' && comment > 0) {
            --comment;
        } else if (c == '<' && comment == 0) {
            // Comments nest by depth, so a '<' inside "(x (y) <z>)" is still ignored.
            found = i;
        }
    }
    return found;
}

// A phrase with its quoting removed (escaped characters taken as they are).
String Unquote(std::string_view phrase)
{
    // Every unescaped '"' only toggles the state and is dropped, so "\"a\\\"b\"" gives a"b; a
    // backslash outside quotes is kept.
    String out;
    bool quoted = false;
    for (size_t i = 0; i < phrase.size(); ++i) {
        const char c = phrase[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == '\\' && quoted && i + 1 < phrase.size())
            out += phrase[++i];
        else
            out += c;
    }
    return out;
}

} // namespace

size_t MailHeader::Parse(std::string_view message)
{
    // Fields from an earlier Parse are dropped, so one header object can be reused.
    m_fields.clear();
    size_t pos = 0;
    while (pos < message.size()) {
        size_t nl = message.find('\n', pos);
        size_t end = nl == std::string_view::npos ? message.size() : nl;
        std::string_view line = message.substr(pos, end - pos);
        // CRLF and bare LF both end a line; the '\r' is stripped before the empty-line test.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = nl == std::string_view::npos ? message.size() : nl + 1;
        // The blank line ends the header; pos already points past it, so "Subject: a\r\n
        // b\r\n\r\nbody" answers the offset of "body".
        if (line.empty())
            break;
        // A folded line joins the previous field's value with one blank after trimming, so the
        // example above gives Subject "a b"; a continuation before any field is dropped.
        if (line[0] == ' ' || line[0] == '\t') {
            if (!m_fields.empty()) {
                String& value = m_fields.back().second;
                value += ' ';
                value += Trim(line, WHITESPACE);
            }
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue; // the "From " line, or junk
        m_fields.emplace_back(String(Trim(line.substr(0, colon), WHITESPACE)),
                              String(Trim(line.substr(colon + 1), WHITESPACE)));
    }
    return pos;
}

String MailHeader::Get(std::string_view name) const
{
    // Linear scan where the first match wins, so of repeated fields such as Received only the
    // topmost is returned.
    for (const auto& [n, v] : m_fields)
        if (EqualNoCase(n, name))
            return v;
    return {};
}

String MailHeader::DecodeWords(std::string_view value)
{
    String out;
    size_t pos = 0;
    bool lastWasWord = false;
    while (pos < value.size()) {
        size_t start = value.find("=?", pos);
        if (start == std::string_view::npos) {
            out += value.substr(pos);
            break;
        }
        size_t q1 = value.find('?', start + 2);
        size_t q2 = q1 == std::string_view::npos ? q1 : value.find('?', q1 + 1);
        size_t stop = q2 == std::string_view::npos ? q2 : value.find("?=", q2 + 1);
        String decoded;
        // q2 must be exactly two past q1 so that the encoding is one letter, as in
        // "=?UTF-8?B?...?=".
        bool ok = stop != std::string_view::npos && q2 == q1 + 2;
        if (ok) {
            String charset(value.substr(start + 2, q1 - start - 2));
            char enc = Lower(value[q1 + 1]);
            std::string_view text = value.substr(q2 + 1, stop - q2 - 1);
            String bytes = enc == 'b'   ? MailBase64::Decode(text)
                           : enc == 'q' ? DecodeQ(text)
                                        : String();
            // A word also fails when MimeCharset does not know the charset, so it stays undecoded
            // rather than turning into wrong bytes.
            ok = (enc == 'b' || enc == 'q') && MimeCharset::ToUtf8(charset, bytes, decoded);
        }
        // On failure only "=?" and the text before it are copied, and scanning resumes right after
        // it, so a later valid word in the same value is still decoded.
        if (!ok) {
            out += value.substr(pos, start + 2 - pos);
            pos = start + 2;
            lastWasWord = false;
            continue;
        }
        // The text between the previous word and this one; "=?UTF-8?Q?a?= =?UTF-8?Q?b?=" gives
        // "ab", while "x =?UTF-8?Q?a?=" keeps "x ".
        std::string_view gap = value.substr(pos, start - pos);
        if (!(lastWasWord && String(Trim(gap, WHITESPACE)).empty()))
            out += gap; // blanks between two encoded words are dropped
        out += decoded;
        pos = stop + 2;
        lastWasWord = true;
    }
    return out;
}

bool MailHeader::ParseDate(std::string_view value, Date& date, Time& time)
{
    static const char* MONTHS[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    // The optional weekday is skipped by cutting at the comma and is never checked.
    String v(value);
    size_t comma = v.find(',');
    if (comma != String::npos)
        v = v.substr(comma + 1);
    int day = 0, year = 0, hour = 0, min = 0, sec = 0;
    char mon[4] = {}, zone[16] = {};
    // Seconds are optional in RFC 5322, so a failed full scan retries without them and sets sec to
    // 0.
    int n = std::sscanf(v.c_str(), " %d %3s %d %d:%d:%d %15s", &day, mon, &year, &hour, &min, &sec,
                        zone);
    if (n < 6) {
        sec = 0;
        n = std::sscanf(v.c_str(), " %d %3s %d %d:%d %15s", &day, mon, &year, &hour, &min, zone);
        if (n < 5)
            return false;
    }
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (EqualNoCase(mon, MONTHS[i]))
            month = i + 1;
    // Two-digit years: "03" becomes 2003 and "97" becomes 1997; three-digit years get 1900 added.
    if (year < 50)
        year += 2000;
    else if (year < 1000)
        year += 1900;
    if (month == 0 || day < 1 || day > 31 || hour > 23 || min > 59 || sec > 60 || year > 9999)
        return false;
    const long offset = MailText::ZoneOffset(zone);
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    // A leap second (60) is accepted above but clamped here, so it reads as :59.
    tm.tm_sec = sec > 59 ? 59 : sec;
    // timegm reads the fields as UTC; subtracting the zone's offset gives the true instant, which
    // localtime_r then turns into the local date and time.
    time_t utc = timegm(&tm) - offset;
    std::tm local{};
    if (!localtime_r(&utc, &local))
        return false;
    date =
        Date(uint16_t(local.tm_mday), uint16_t(local.tm_mon + 1), uint16_t(local.tm_year + 1900));
    time = Time(uint32_t(local.tm_hour), uint32_t(local.tm_min), uint32_t(local.tm_sec));
    return true;
}

String MailHeader::FormatDate(const Date& date, const Time& time)
{
    std::tm tm{};
    tm.tm_year = date.GetYear() - 1900;
    tm.tm_mon = date.GetMonth() - 1;
    tm.tm_mday = date.GetDay();
    tm.tm_hour = int(time.GetHour());
    tm.tm_min = int(time.GetMin());
    tm.tm_sec = int(time.GetSec());
    // With -1 the library decides whether daylight saving time applies to that local date.
    tm.tm_isdst = -1;
    time_t t = mktime(&tm);
    std::tm local{};
    // Converting back fills in the weekday and the zone offset, which mktime's input lacks.
    localtime_r(&t, &local);
    char buf[64];
    // The C locale's day and month names are the ones RFC 5322 wants.
    static const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_gmtoff is in seconds east of UTC; for example 5400 gives 90 minutes, printed as "+0130".
    long off = local.tm_gmtoff / 60;
    char sign = off < 0 ? '-' : '+';
    off = off < 0 ? -off : off;
    std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  DAYS[local.tm_wday], local.tm_mday, MONTHS[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, sign, off / 60, off % 60);
    return buf;
}

std::vector<String> MailHeader::SplitAddresses(std::string_view list)
{
    std::vector<String> out;
    size_t start = 0;
    // Adds the trimmed piece between start and end, skipping empty pieces such as those from ",,",
    // and moves start past the comma.
    auto flush = [&](size_t end) {
        String a(Trim(list.substr(start, end - start), WHITESPACE));
        if (!a.empty())
            out.push_back(std::move(a));
        start = end + 1;
    };
    bool quoted = false;
    int angle = 0, comment = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        char c = list[i];
        // Inside quotes only '\\' and the closing '"' matter, so commas and brackets there never
        // split.
        if (quoted) {
            if (c == '\\')
                ++i; // the quoted character
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '<')
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        else if (c == '(')
            ++comment;
        else if (c == ')' && comment > 0)
            --comment;
        else if (c == ',' && angle == 0 && comment == 0)
            flush(i);
    }
    // The last address has no trailing comma, so it is flushed here; "\"A, B\" <a@x>, c@y" yields
    // two entries.
    if (start < list.size())
        flush(list.size());
    return out;
}

String MailHeader::FormatAddress(std::string_view address)
{
    address = Trim(address, WHITESPACE);
    const size_t lt = AngleStart(address);
    const size_t gt = lt == std::string_view::npos ? lt : address.find('>', lt);
    if (gt == std::string_view::npos)
        return DecodeWords(address); // a bare address, perhaps with a comment
    // The address inside the brackets is kept as written; only the display name before it is
    // unquoted and decoded.
    const String spec(Trim(address.substr(lt + 1, gt - lt - 1), WHITESPACE));
    return MailText::FormatMailbox(DecodeWords(Unquote(Trim(address.substr(0, lt), WHITESPACE))),
                                   spec);
}

String MailHeader::EncodeText(std::string_view text)
{
    String clean;
    bool ascii = true;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        // u is taken before the replacement, so a control byte becomes a blank and a byte of 0x80
        // or more is kept as is.
        if (u < 0x20 || u == 0x7F)
            c = ' ';
        if (u >= 0x80)
            ascii = false;
        clean += c;
    }
    if (ascii)
        return clean;
    // The whole cleaned text becomes one base64 encoded word labelled UTF-8, so the input is
    // expected to be UTF-8.
    return "=?UTF-8?B?" + MailBase64::Encode(clean) + "?=";
}

} // namespace qk
