// BugReportMail: settings, subject and body of a bug report mail.
#include "helpviewer/BugReportMail.h"

#include "help/HelpLocations.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"

namespace qk::viewer {

namespace {

constexpr size_t SEPARATOR_LENGTH = 48;

String WithoutControls(const String& text)
{
    String out = text;
    // Bytes below 0x20 and 0x7F become blanks; the cast leaves bytes of 0x80 and up, such as UTF-8
    // sequences, unchanged.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

// A recipient or domain with blanks or controls is not an address.
bool IsPlainWord(const String& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    // An empty text is no word, so an unset key falls back too.
    return !text.empty();
}

} // namespace

BugReportMail BugReportMail::FromSettings()
{
    Config ini(FindININame(false, nullptr));
    ini.SetGroup("Debug");
    auto read = [&](const char* key, const char* fallback) {
        // Each value is trimmed; one that is empty or holds a blank or control yields the
        // fallback.
        const String value(Trim(ini.ReadKey(key)));
        return IsPlainWord(value) ? value : String(fallback);
    };
    BugReportMail mail;
    mail.server = read("BugMailServer", DEFAULT_SERVER);
    mail.from = String(SENDER_LOCAL_PART) + "@" + read("BugMailDomain", DEFAULT_DOMAIN);
    mail.to = read("BugMailTo", DEFAULT_RECIPIENT);
    // SendBugsTo replaces the recipient only when it passes the same test.
    const String override(Trim(ini.ReadKey("SendBugsTo")));
    if (IsPlainWord(override))
        mail.to = override;
    return mail;
}

String BugReportMail::Subject(const String& fileName)
{
    return String("Bug: ") + WithoutControls(DirEntry(fileName).GetBase());
}

String BugReportMail::Body(const String& version, const String& url, const String& anchor,
                           const String& comment)
{
    String body;
    // The reserve is only a size hint: each lone CR or LF in the comment still adds a byte.
    body.reserve(comment.size() + url.size() + anchor.size() + 96);
    body += "Viewer: " + WithoutControls(version) + "\r\n";
    body += WithoutControls(url) + "\r\n";
    body += WithoutControls(anchor) + "\r\n";
    body += std::string(SEPARATOR_LENGTH, '=') + "\r\n";
    // Example: a, CR LF, b, CR, c, LF, d gives a CRLF b CRLF c CRLF d: a CR followed by LF
    // consumes both, and a lone CR or LF each gives one CRLF.
    for (size_t i = 0; i < comment.size(); ++i) {
        const char c = comment[i];
        if (c == '\r') {
            if (i + 1 < comment.size() && comment[i + 1] == '\n')
                ++i;
            body += "\r\n";
        } else if (c == '\n') {
            body += "\r\n";
        } else {
            body += c;
        }
    }
    return body;
}

} // namespace qk::viewer
