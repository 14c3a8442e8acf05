// UnxMailServer: the UNIX mail driver (5). It reads the user's mailbox file
// (all messages in one file, each starting with a "From " line) and sends
// through the system's mail transfer program (SystemMailer). It has no
// connection and no password; every operation opens the mailbox anew.
//
// List entries are the mailbox's messages in file order, identified by
// their offset and length in the file; an entry's text is the message's
// Message-ID. Listing reads the file once; a mail is read from its own
// bytes only. A mail whose bytes no longer start with "From " (the mailbox
// changed under us) is left empty until the list is reloaded.
#pragma once

#include "mail/MailServer.h"
#include "platform/tools/Export.h"

namespace qk {

class OutgoingMail;

QK_EXPORT void GetUnixMailDefaults(String& rUser, bool& rUserEditable, String& rMailbox,
                                   bool& rMailboxEditable, bool& rPasswordEditable);
// Takes one unfolded header field ("Name: value") into the mail: From
// (sender and reply address), Subject, To and Cc (receivers), Date,
// Message-ID; names without regard to case, values decoded. Others are
// passed over.
QK_EXPORT void ParseMailHeaderLine(String& rLine, OutgoingMail& rMail);

class QK_EXPORT UnxMailServer : public MailServer {
public:
    [[nodiscard]] static std::unique_ptr<UnxMailServer> Create(const MailSystem& system);
    explicit UnxMailServer(const MailSystem& system);
    ~UnxMailServer() override;

    int32_t Send(OutgoingMail& mail) override;
    String GetAddresses(Window* parent, const String& addresses) override;
    MailAddressBook GetDirectory() override;
    void LoadMailList(MessageRefList& list, bool b) override;
    void LoadMailAttributes(MessageRef* ref, MessageRef* ref2, OutgoingMail& mail,
                            bool bComplete) override;

    // 0 when the mailbox can be read, else MAILERR_MAILBOX.
    [[nodiscard]] int32_t Login_Impl() const;
    int32_t Sending_Impl(OutgoingMail& mail);

private:
    [[nodiscard]] static String MailboxPath();
};

} // namespace qk
