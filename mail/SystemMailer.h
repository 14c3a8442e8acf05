// SystemMailer: hands a mail to the system's mail transfer program
// ("MAILER", default /usr/lib/sendmail, with "MAILER_ARGS", default
// "-oi -oem") the way the UNIX driver sends.
//
// No shell is involved anywhere: the note file (header lines and body, then
// every attachment as uuencode output) is made in the library's private
// folder (0600) and given to the mailer as standard input; programs run by
// posix_spawn with an argument vector; the recipients follow "--" and an
// address starting with '-' or holding a control character is refused. The
// send is synchronous: the answer is the mailer's exit status. Bcc
// receivers are envelope recipients only and never appear in the note file.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <vector>

namespace qk {

class OutgoingMail;

class SystemMailer {
public:
    enum class Result { SENT, REFUSED, FAILED };

    // Sends `mail`; REFUSED when a receiver cannot be handed over safely.
    [[nodiscard]] static Result Send(const OutgoingMail& mail);

    // The note file's header and body lines for `mail` (no attachments).
    [[nodiscard]] static String MakeNote(const OutgoingMail& mail);
    // Whether `address` may be passed to the mailer.
    [[nodiscard]] static bool IsSafeAddress(const String& address);
    // Runs `argv` with stdin from `inFd` (or /dev/null) and stdout to `outFd`
    // (or inherited); the exit status (0-255), or -1 when it did not run or
    // was killed.
    static int Run(const std::vector<String>& argv, int inFd, int outFd);
};

} // namespace qk
