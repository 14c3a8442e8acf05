// IncomingMail: a mail bound to a server's list entry. The files a loaded
// mail brings along are owned by counted records (MailTempFolder), so the
// destructor deletes nothing of its own.
#include "mail/IncomingMail.h"

#include "mail/MailHint.h"
#include "mail/MailServer.h"
#include "mail/OutgoingMail.h"

#include <unistd.h>

namespace qk {

IncomingMail::IncomingMail(MessageRef* ref, MailServer* server, bool bComplete)
    : m_ref(ref), m_server(server)
{
    // Without both, the mail keeps the defaults of Mail(): no fields, and today's date and time.
    if (!ref || !server)
        return;
    // The server fills a scratch outgoing mail, whose fields are then copied across one by one.
    OutgoingMail scratch;
    server->LoadMailAttributes(ref, ref, scratch, bComplete);
    SetSubject(scratch.GetSubject());
    SetBody(scratch.GetBody());
    SetPriority(scratch.GetPriority());
    SetReceiptRequested(scratch.IsReceiptRequested());
    SetReplyAddress(scratch.GetReplyAddress());
    SetSender(scratch.GetSender());
    SetDate(scratch.GetDate());
    SetTime(scratch.GetTime());
    SetDateText(scratch.GetDateText());
    SetMessageId(scratch.GetMessageId());
    // Only set when present, since SetAlternativeMessage also sets the alternative flag.
    if (scratch.GetAlternativeMessageRef())
        SetAlternativeMessage(scratch.GetAlternativeMessageRef());
    CopyAttachmentsFrom(scratch);
    for (uint16_t i = 0; i < scratch.GetReceiverCount(); ++i)
        AddReceiverRecord(scratch.GetReceiverName(i), scratch.GetReceiverRole(i));
    // Copies never carry the complete bit, so it is set here from bComplete.
    SetFlag(MAILFLAG_COMPLETE, bComplete);
}

IncomingMail::IncomingMail(MessageRef* ref, MailServer* server, const Mail& mail)
    : Mail(mail), m_ref(ref), m_server(server)
{
    if (m_ref)
        m_ref->unread = mail.IsRead() ? 0 : 1;
}

IncomingMail::~IncomingMail() = default;

void IncomingMail::OwnEntry(std::unique_ptr<MessageRef> entry)
{
    // Any entry owned before is destroyed here.
    m_ownedRef = std::move(entry);
    m_ref = m_ownedRef.get();
}

bool IncomingMail::IsRead() const
{
    // While bound, the entry's unread flag decides, not the read flag bit.
    return m_ref ? m_ref->unread == 0 : Mail::IsRead();
}

void IncomingMail::MarkAsRead()
{
    // The entry changes only when the server reports success; an already read entry sends nothing
    // to the server.
    if (m_ref && m_ref->unread && m_server && m_server->MarkMailAsRead(m_ref))
        m_ref->unread = 0;
}

int IncomingMail::Kill()
{
    // Only a removed file broadcasts the kill; removal through the server sends no hint from here.
    if (IsFile()) {
        if (unlink(GetLocalName().c_str()) == 0) {
            BroadcastKill();
            return 0;
        }
        return 1;
    }
    if (m_server && m_ref)
        return m_server->RemoveMail(m_ref) ? 0 : 1;
    return 1;
}

void IncomingMail::BroadcastKill()
{
    SetFlag(MAILFLAG_DELETED, true);
    Broadcast(MailHint(m_server, this, MAILACTION_DELETED));
}

uint16_t IncomingMail::GetPos() const
{
    return m_server ? m_server->GetPos(*this) : 0;
}

void IncomingMail::Detach()
{
    // The read state moves into the flag first, so IsRead answers the same after m_ref is gone; an
    // owned entry stays bound.
    if (m_ref)
        SetFlag(MAILFLAG_READ, m_ref->unread == 0);
    if (m_ref != m_ownedRef.get())
        m_ref = nullptr;
    m_server = nullptr;
}

} // namespace qk
