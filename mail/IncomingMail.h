// IncomingMail: a mail of a server's message list (or of a host's local
// folder), bound to its list entry and server.
#pragma once

#include "mail/Mail.h"
#include "mail/MessageRef.h"
#include "platform/tools/Export.h"

#include <memory>

namespace qk {

class MailServer;

class QK_EXPORT IncomingMail : public Mail {
public:
    // With both ref and server, the server's LoadMailAttributes fills the
    // mail (bComplete: with attachments and alternative parts).
    IncomingMail(MessageRef* ref, MailServer* server, bool bComplete);
    // A copy of `mail`; the entry's unread flag follows the mail's.
    IncomingMail(MessageRef* ref, MailServer* server, const Mail& mail);
    ~IncomingMail() override;

    [[nodiscard]] bool IsRead() const override;
    // Tells the server (once) and clears the entry's unread flag.
    void MarkAsRead();
    // A mail stored as a file removes that file; otherwise the server
    // removes the mail. 0 success, 1 failure.
    int Kill();
    // Marks the mail deleted and tells the listeners.
    void BroadcastKill();
    // The position of the mail's entry in its server's list, 0 without one.
    [[nodiscard]] uint16_t GetPos() const;

    [[nodiscard]] MessageRef* GetMessageRef() const { return m_ref; }
    [[nodiscard]] MailServer* GetServer() const { return m_server; }
    // The server lets go of the entry: the mail keeps its read state and
    // belongs to no server from now on.
    void Detach();
    // Gives the mail an entry of its own (a mail made outside any server).
    void OwnEntry(std::unique_ptr<MessageRef> entry);

private:
    std::unique_ptr<MessageRef> m_ownedRef;
    MessageRef* m_ref;    // not owned; null once detached
    MailServer* m_server; // not owned; may be null
};

} // namespace qk
