// MailImpl: the implementation record of a Mail (alternative message and
// files, folder, flag bits, local name, path, message id, references).
#pragma once

#include "mail/MailTempFolder.h"
#include "mail/MailTypes.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class INetCoreMIMEMessage;

// Flag bits of MailImpl::flags.
inline constexpr uint8_t MAILFLAG_OPEN = 0x80;
inline constexpr uint8_t MAILFLAG_READ = 0x40;
inline constexpr uint8_t MAILFLAG_FILE = 0x20;
inline constexpr uint8_t MAILFLAG_ALTERNATIVE = 0x10;
inline constexpr uint8_t MAILFLAG_DELETED = 0x08;
inline constexpr uint8_t MAILFLAG_SENT = 0x04;
inline constexpr uint8_t MAILFLAG_COMPLETE = 0x02;
// The bits a copy takes over.
inline constexpr uint8_t MAILFLAG_COPIED =
    MAILFLAG_READ | MAILFLAG_FILE | MAILFLAG_ALTERNATIVE | MAILFLAG_DELETED;

struct MailAlternativeFile {
    String path;
    String type;
    std::shared_ptr<MailTempFile> owned;
};

struct MailImpl {
    std::shared_ptr<INetCoreMIMEMessage> alternative;
    std::vector<MailAlternativeFile> alternativeFiles;
    MailFolder folder = MAILFOLDER_NONE;
    uint8_t flags = 0;
    String localName;
    String path;
    String messageId;
    String references;
    String bestAlternativeFile;
};

} // namespace qk
