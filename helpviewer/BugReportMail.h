// BugReportMail: what a bug report mail is made of: the installation's mail
// settings (SMTP server, sender domain, recipient) read from the help ini,
// the subject from a help file's name and the body from the reported place
// and the user's comment.
#pragma once

#include "platform/tools/String.h"

namespace qk::viewer {

struct BugReportMail {
    // Help ini group "Debug": "BugMailServer" ("host" or "host:port"),
    // "BugMailDomain" (after "ZHELP@"), "BugMailTo" (the default recipient)
    // and "SendBugsTo", which overrides the recipient when not empty.
    static constexpr const char* DEFAULT_SERVER = "localhost";
    static constexpr const char* DEFAULT_DOMAIN = "localhost";
    static constexpr const char* DEFAULT_RECIPIENT = "helpbugs@localhost";
    static constexpr const char* SENDER_LOCAL_PART = "ZHELP";

    String server;
    String from;
    String to;

    // The settings of the help ini in force.
    static BugReportMail FromSettings();

    // "Bug: " + the file's last name without its extension; controls (line
    // breaks above all) become blanks, so no header can be added through it.
    static String Subject(const String& fileName);

    // Lines "Viewer: " + version, the topic URL, the anchor and 48 "=", each
    // ended by CRLF, then the comment with every line end (LF, CR or CRLF)
    // made CRLF and nothing appended. Line ends inside the URL and the anchor
    // become blanks.
    static String Body(const String& version, const String& url, const String& anchor,
                       const String& comment);
};

} // namespace qk::viewer
