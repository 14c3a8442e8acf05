// MessageRef: one entry of a mail server's message list.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class IncomingMail;

struct MessageRef {
    uint32_t number = 0; // the message's number on the server; 0 for the UNIX driver
    String id;           // identifying text: Message-ID (UNIX), POP3 id
    uint8_t unread = 1;
    // The entry's mail, made on demand. Shared with the host, so a mail the
    // host holds stays valid when the server refreshes or drops the entry
    // (it is then detached from it).
    std::shared_ptr<IncomingMail> mail;
    // UNIX driver: where the message's "From " line starts in the mailbox
    // and how many bytes the message has (its identity in the file).
    uint64_t offset = 0;
    uint64_t length = 0;
};

using MessageRefList = std::vector<std::unique_ptr<MessageRef>>;

} // namespace qk
