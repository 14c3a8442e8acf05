// Mails in the form header_peer.py compares with python3 email: one line
// per field, "NN<TAB>field<TAB>hex of the text".
#pragma once

#include "mail/Mail.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <cstdio>
#include <string>

namespace qk::test {

// Writes each byte as two lowercase hex digits, high half first, so byte 0xA3 becomes "a3"; an
// empty input gives "".
inline std::string PeerHex(const std::string& bytes)
{
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    // Reading the bytes as unsigned char keeps values above 127 from going negative before the
    // shift.
    for (unsigned char c : bytes) {
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    return out;
}

// Gives eight lines for mail n, always in the order of fields below.
inline std::string PeerDump(int n, const Mail& m)
{
    std::string to, cc;
    // MAILRCV_TO receivers go to `to` and every other role to `cc`, each name followed by a
    // newline.
    for (uint16_t i = 0; i < m.GetReceiverCount(); ++i)
        (m.GetReceiverRole(i) == MAILRCV_TO ? to : cc) += m.GetReceiverName(i) + "\n";
    char date[32];
    // Gives "YYYYMMDD HHMMSS", so 14 Dec 2026 10:20:30 becomes "20261214 102030".
    std::snprintf(date, sizeof date, "%04u%02u%02u %02u%02u%02u", m.GetDate().GetYear(),
                  m.GetDate().GetMonth(), m.GetDate().GetDay(), m.GetTime().GetHour(),
                  m.GetTime().GetMin(), m.GetTime().GetSec());
    // Only the first attachment's file contents are compared; with no attachments the field is
    // empty.
    const std::string attach = m.GetAttachCount() ? ReadFile(m.GetAttachFile(0)) : std::string();
    const std::pair<const char*, std::string> fields[] = {{"subject", m.GetSubject()},
                                                          {"from", m.GetSender()},
                                                          {"reply", m.GetReplyAddress()},
                                                          {"to", to},
                                                          {"cc", cc},
                                                          {"date", date},
                                                          {"body", m.GetBody()},
                                                          {"attach", attach}};
    std::string out;
    // For n=3 and subject "hi" this gives "3\tsubject\t6869\n".
    for (const auto& [field, value] : fields)
        out += std::to_string(n) + "\t" + field + "\t" + PeerHex(value) + "\n";
    return out;
}

// header_peer.py's differences between `dump` and python3 email (empty when
// none), for the cases it made in `folder`.
inline std::string PeerCheck(const std::string& folder, const std::string& driver,
                             const std::string& dump)
{
    const std::string ours = folder + "/ours-" + driver + ".txt";
    // The script is handed this file's path as its last argument.
    WriteFile(ours, dump);
    const ProgramResult run = RunProgram(
        {"/usr/bin/python3", QK_TEST_SRC_DIR "/header_peer.py", "check", folder, driver, ours});
    // Standard output and error are joined, so script failures also make the result non-empty.
    return run.output + run.error;
}

} // namespace qk::test
