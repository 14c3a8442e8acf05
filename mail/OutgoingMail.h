// OutgoingMail: a mail being written and sent: receivers and attachments
// are added here, and a flag asks the drivers always to show the compose
// dialog.
#pragma once

#include "mail/Mail.h"
#include "platform/tools/Export.h"

#include <cstdint>

namespace qk {

class IncomingMail;

class QK_EXPORT OutgoingMail : public Mail {
public:
    OutgoingMail() = default;
    OutgoingMail(const OutgoingMail& other);
    OutgoingMail& operator=(const OutgoingMail& other);
    explicit OutgoingMail(const IncomingMail& mail);

    void AddReceiver(const String& name, MailReceiverRole role) { AddReceiverRecord(name, role); }
    void ClearReceiver() { ClearReceiverRecords(); }
    // true removes the MAILRCV_NONE entries, false all others.
    void ClearReceiverPart(bool bRole3) { RemoveReceiversIf(bRole3); }
    // `file` stays the caller's: the library never deletes it.
    void AttachFile(const String& file, const String& name);
    // A file the library made: it goes when the last mail holding it goes.
    void AttachTempFile(std::shared_ptr<MailTempFile> file, const String& name);
    void ClearAttach() { ClearAttachmentRecords(); }
    // At least one receiver that is a recipient.
    [[nodiscard]] bool HasMailReceiver() const { return HasRecipient(); }

    [[nodiscard]] uint32_t GetAlwaysShowDialog() const { return m_showDialog; }
    void SetAlwaysShowDialog(uint32_t flag) { m_showDialog = flag; }

    // Takes the attachments of `mail` (the files made for it are shared).
    void TakeAttachments(const Mail& mail) { CopyAttachmentsFrom(mail); }

private:
    uint32_t m_showDialog = 0;
};

} // namespace qk
