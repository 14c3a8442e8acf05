// MailTypes: the numbers the mail library passes around: priorities,
// receiver roles, hint actions, drivers, folders and driver error codes.
#pragma once

#include <cstdint>

namespace qk {

// A new mail has MAILPRIO_NORMAL.
enum MailPriority : int32_t { MAILPRIO_HIGH = 0, MAILPRIO_NORMAL = 1, MAILPRIO_LOW = 2 };

// MAILRCV_NONE is an entry that is not a recipient (an address shown, not
// sent to).
enum MailReceiverRole : int32_t {
    MAILRCV_TO = 0,
    MAILRCV_CC = 1,
    MAILRCV_BCC = 2,
    MAILRCV_NONE = 3
};

// What a MailHint tells.
enum MailAction : int32_t {
    MAILACTION_DYING = 0,
    MAILACTION_SENT = 1,
    MAILACTION_READ = 2,
    MAILACTION_DELETED = 3,
};

// Driver numbers: 0 not chosen, 1-4 known only by name, 5 the UNIX
// mailbox driver, 6 SMTP/POP3.
using MailDriver = uint16_t;
inline constexpr MailDriver MAILDRIVER_NONE = 0;
inline constexpr MailDriver MAILDRIVER_UNIX = 5;
inline constexpr MailDriver MAILDRIVER_SMTP = 6;

// A host's local folder; MAILFOLDER_NONE is no folder.
using MailFolder = uint16_t;
inline constexpr MailFolder MAILFOLDER_NONE = 0xFFFF;
inline constexpr MailFolder MAILFOLDER_RECEIVED = 0;

// Answers of the drivers (and MailServer's error code).
inline constexpr int32_t MAILERR_OK = 0;
inline constexpr int32_t MAILERR_FAILED = 1;
inline constexpr int32_t MAILERR_MAILBOX = 4;
inline constexpr int32_t MAILERR_NO_RECEIVER = 8;
inline constexpr int32_t MAILERR_CANCELLED = 9;

} // namespace qk
