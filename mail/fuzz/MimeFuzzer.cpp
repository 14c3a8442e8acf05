// Fuzz target: bytes as a received message, turned into a mail with its
// body, alternative message and attachment files; every attachment must lie
// in the private folder.
#include "mail/MailTempFolder.h"
#include "mail/MimeConversion.h"
#include "mail/OutgoingMail.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/NetkitMailer.h"
#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/QkMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs over 200000 bytes are ignored.
    if (size > 200000)
        return 0;
    // The mailer is static, so a single instance serves every run.
    static qk::netkit::NetkitMailer mailer(qk::netkit::ProxySettings{},
                                           qk::INetSession::TIMEOUT_DEFAULT_MS);
    auto holder = std::make_shared<qk::MimeMessageHolder>();
    holder->stream = std::make_unique<qk::QkMemoryStream>();
    auto message = std::make_unique<qk::netkit::NetkitMessage>();
    message->SetDocumentStream(holder->stream.get());
    // Input that the message parser rejects ends the run without checks.
    if (!message->Parse(std::string(reinterpret_cast<const char*>(data), size), false))
        return 0;
    holder->message = std::move(message);
    qk::OutgoingMail mail;
    qk::ExtractMailFromMessage(holder, &mailer, true, mail);
    const std::string folder = qk::MailTempFolder::GetPath() + "/";
    for (uint16_t n = 0; n < mail.GetAttachCount(); ++n) {
        const std::string file = mail.GetAttachFile(n);
        // Each attachment path must start with the private folder plus '/' and hold no further
        // '/', so it lies directly in that folder; any other path traps the run.
        if (file.compare(0, folder.size(), folder) != 0 ||
            file.find('/', folder.size()) != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
