// MailInfo and MailInfoHeader: what the host tells the mail system about its
// mail account, and what a server is created from.
#pragma once

#include "mail/MailTypes.h"
#include "platform/tools/String.h"

#include <cstdint>

namespace qk {

// Filled by the host's mail-info hook.
struct MailInfo {
    String sender;     // the From address of sent mails
    String sendServer; // SMTP server
    String recvServer; // POP3 server
    String user;
    String password;
};

struct MailInfoHeader {
    MailDriver driver = MAILDRIVER_NONE;
    String user;
    String password;
    String folderKey;  // handed to the host's folder-manager factory
    String lastId;     // SMTP/POP3: the last fetched message id
    String text;       // read by no driver
    String sendServer; // overrides MailInfo's when not empty
    String recvServer; // overrides MailInfo's when not empty
    int32_t deleteAfterFetch = 0;
};

} // namespace qk
