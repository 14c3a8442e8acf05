// Fuzz target: bytes as a UNIX mailbox: the one-pass scan, then every
// message's header fields as the UNIX driver takes them into a mail.
#include "mail/MailHeader.h"
#include "mail/MboxScanner.h"
#include "mail/OutgoingMail.h"
#include "mail/UnxMailServer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::string_view box(reinterpret_cast<const char*>(data), size);
    for (const qk::MboxMessage& m : qk::MboxScanner::Scan(box)) {
        if (m.offset + m.length > size)
            __builtin_trap();
        std::string_view message = box.substr(m.offset, m.length);
        qk::MailHeader header;
        header.Parse(message.substr(std::min(message.size(), message.find('\n') + 1)));
        qk::OutgoingMail mail;
        for (const auto& [name, value] : header.Fields()) {
            qk::String line = name + ": " + value;
            qk::ParseMailHeaderLine(line, mail);
        }
    }
    return 0;
}
