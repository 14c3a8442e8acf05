// Mail: fields, flags and copies. The stream form is in MailStream.cpp.
//
// Copies (constructor and assignment) take the subject, body, priority,
// receipt flag, senders, date and time, folder, flag bits read / file /
// alternative / deleted, the alternative message (shared), local name, path,
// message id, receivers, attachments and alternative files. The date text,
// references, best alternative file and the bits open / sent / complete stay
// the target's own: empty and clear for a new copy; an assigned mail keeps
// its date text and gets a fresh implementation record otherwise.
#include "mail/Mail.h"

#include "mail/MailHint.h"

namespace qk {

// A new mail carries today's date and the current time.
Mail::Mail() : m_impl(std::make_unique<MailImpl>()), m_date(Date::Today()), m_time(Time::Now()) {}

// The broadcaster base starts fresh rather than copied, and the implementation record is new, so
// fields CopyFrom skips start empty.
Mail::Mail(const Mail& other) : ZfxBroadcaster(), m_impl(std::make_unique<MailImpl>())
{
    CopyFrom(other);
}

Mail& Mail::operator=(const Mail& other)
{
    if (this != &other) {
        // A fresh record drops the target's references, best alternative file and the bits outside
        // MAILFLAG_COPIED before the copy.
        m_impl = std::make_unique<MailImpl>();
        CopyFrom(other);
    }
    return *this;
}

Mail::~Mail()
{
    // Listeners hear the mail dying, with no server in the hint.
    Broadcast(MailHint(nullptr, this, MAILACTION_DYING));
}

void Mail::CopyFrom(const Mail& other)
{
    m_subject = other.m_subject;
    m_body = other.m_body;
    m_priority = other.m_priority;
    m_receipt = other.m_receipt;
    m_replyAddress = other.m_replyAddress;
    m_sender = other.m_sender;
    m_date = other.m_date;
    m_time = other.m_time;
    m_impl->folder = other.m_impl->folder;
    // Bits inside MAILFLAG_COPIED come from other; the rest keep the target's value, which after a
    // fresh record is clear.
    m_impl->flags = (m_impl->flags & ~MAILFLAG_COPIED) | (other.m_impl->flags & MAILFLAG_COPIED);
    // A shared pointer copy, so both mails then refer to the same alternative message.
    m_impl->alternative = other.m_impl->alternative;
    m_impl->localName = other.m_impl->localName;
    m_impl->path = other.m_impl->path;
    m_impl->messageId = other.m_impl->messageId;
    m_receivers = other.m_receivers;
    m_attachments = other.m_attachments;
    m_impl->alternativeFiles = other.m_impl->alternativeFiles;
}

// Replaces the target's attachment records wholesale; nothing else of other is taken.
void Mail::CopyAttachmentsFrom(const Mail& other)
{
    m_attachments = other.m_attachments;
}

uint16_t Mail::GetReceiverCount() const
{
    // Fits, as AddReceiverRecord stops at 0xFFFF entries.
    return uint16_t(m_receivers.size());
}

String Mail::GetReceiverName(uint16_t n) const
{
    // An index past the end answers an empty name rather than failing.
    return n < m_receivers.size() ? m_receivers[n].name : String();
}

MailReceiverRole Mail::GetReceiverRole(uint16_t n) const
{
    // Out of range answers MAILRCV_TO.
    return n < m_receivers.size() ? m_receivers[n].role : MAILRCV_TO;
}

uint16_t Mail::GetAttachCount() const
{
    return uint16_t(m_attachments.size());
}

String Mail::GetAttachFile(uint16_t n) const
{
    return n < m_attachments.size() ? m_attachments[n].file : String();
}

String Mail::GetAttachName(uint16_t n) const
{
    return n < m_attachments.size() ? m_attachments[n].name : String();
}

void Mail::AddReceiverRecord(const String& name, MailReceiverRole role)
{
    // Further receivers are dropped without notice, keeping every index within uint16_t.
    if (m_receivers.size() < 0xFFFF)
        m_receivers.push_back({name, role});
}

void Mail::ClearReceiverRecords()
{
    m_receivers.clear();
}

void Mail::RemoveReceiversIf(bool roleNone)
{
    // With roleNone true only MAILRCV_NONE entries go; with false those are the only ones kept.
    std::erase_if(m_receivers,
                  [roleNone](const Receiver& r) { return (r.role == MAILRCV_NONE) == roleNone; });
}

void Mail::AddAttachmentRecord(Attachment a)
{
    // Same cap as for receivers: beyond 0xFFFF records nothing is added.
    if (m_attachments.size() < 0xFFFF)
        m_attachments.push_back(std::move(a));
}

void Mail::ClearAttachmentRecords()
{
    m_attachments.clear();
}

bool Mail::HasRecipient() const
{
    // Entries with role MAILRCV_NONE do not count; an empty list answers false.
    for (const Receiver& r : m_receivers)
        if (r.role != MAILRCV_NONE)
            return true;
    return false;
}

void Mail::SetFlag(uint8_t bit, bool on)
{
    // A mask of several bits sets or clears all of them at once.
    m_impl->flags = on ? (m_impl->flags | bit) : (m_impl->flags & ~bit);
}

bool Mail::GetFlag(uint8_t bit) const
{
    return (m_impl->flags & bit) != 0;
}

bool Mail::IsRead() const
{
    return GetFlag(MAILFLAG_READ);
}
bool Mail::IsFile() const
{
    return GetFlag(MAILFLAG_FILE);
}
bool Mail::IsDeleted() const
{
    return GetFlag(MAILFLAG_DELETED);
}
bool Mail::IsSent() const
{
    return GetFlag(MAILFLAG_SENT);
}
void Mail::SetSent(bool b)
{
    SetFlag(MAILFLAG_SENT, b);
}
bool Mail::IsOpen() const
{
    return GetFlag(MAILFLAG_OPEN);
}
void Mail::SetOpen(bool b)
{
    SetFlag(MAILFLAG_OPEN, b);
}
bool Mail::IsCompletelyLoaded() const
{
    return GetFlag(MAILFLAG_COMPLETE);
}

const String& Mail::GetLocalName() const
{
    return m_impl->localName;
}
// Unlike SetFile, leaves the file flag as it is.
void Mail::SetLocalName(const String& s)
{
    m_impl->localName = s;
}

void Mail::SetFile(const String& path)
{
    m_impl->localName = path;
    // IncomingMail::Kill relies on this bit to unlink localName instead of asking a server.
    SetFlag(MAILFLAG_FILE, true);
}

MailFolder Mail::GetFolder() const
{
    return m_impl->folder;
}
void Mail::SetFolder(MailFolder f)
{
    m_impl->folder = f;
}
const String& Mail::GetPath() const
{
    return m_impl->path;
}
void Mail::SetPath(const String& s)
{
    m_impl->path = s;
}
bool Mail::IsFolderMail() const
{
    // Both a folder and a non-empty path are needed.
    return m_impl->folder != MAILFOLDER_NONE && !m_impl->path.empty();
}
const String& Mail::GetMessageId() const
{
    return m_impl->messageId;
}
void Mail::SetMessageId(const String& s)
{
    m_impl->messageId = s;
}
const String& Mail::GetReferences() const
{
    return m_impl->references;
}
void Mail::SetReferences(const String& s)
{
    m_impl->references = s;
}
const String& Mail::GetBestAlternativeFile() const
{
    return m_impl->bestAlternativeFile;
}
void Mail::SetBestAlternativeFile(const String& s)
{
    m_impl->bestAlternativeFile = s;
}

void Mail::SetAlternativeMessage(std::shared_ptr<INetCoreMIMEMessage> message)
{
    // The flag is set even for a null message, but IsAlternative then still answers false.
    m_impl->alternative = std::move(message);
    SetFlag(MAILFLAG_ALTERNATIVE, true);
}

INetCoreMIMEMessage* Mail::GetAlternativeMessage() const
{
    return m_impl->alternative.get();
}

const std::shared_ptr<INetCoreMIMEMessage>& Mail::GetAlternativeMessageRef() const
{
    return m_impl->alternative;
}

bool Mail::IsAlternative() const
{
    // Needs both a message and the flag; clearing the flag hides a message that is still held.
    return m_impl->alternative && GetFlag(MAILFLAG_ALTERNATIVE);
}

uint16_t Mail::GetAlternativeCount() const
{
    return uint16_t(m_impl->alternativeFiles.size());
}

String Mail::GetAlternativeFile(uint16_t n) const
{
    // Like the other indexed getters, an index out of range gives an empty string.
    return n < m_impl->alternativeFiles.size() ? m_impl->alternativeFiles[n].path : String();
}

String Mail::GetAlternativeType(uint16_t n) const
{
    return n < m_impl->alternativeFiles.size() ? m_impl->alternativeFiles[n].type : String();
}

} // namespace qk
