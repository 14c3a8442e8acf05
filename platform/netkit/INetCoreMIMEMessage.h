// INetCoreMIMEMessage: a mail message of the internet library: header texts,
// a document stream and child parts. Made by the core mailer's NewMessage and
// owned by the caller; shared by libnetkit (which implements it) and its
// users, who reach it only through virtual calls.
//
// Texts are UTF-8 platform texts: encoded words and parameters of received
// mails are decoded, and texts set for sending are encoded as needed.
//
// The document stream (owned by the message's user, never by the message):
//  - a leaf part holds its decoded content;
//  - a multipart holds its raw body (the parts with their boundaries);
//  - a message/* part holds the enclosed raw message.
// For sending, a leaf message's content is read from its document stream from
// the stream's current position.
#pragma once

#include "platform/tools/Date.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"
#include "platform/tools/Time.h"

#include <cstdint>

namespace qk {

// The message kinds of SetMessageKind.
inline constexpr uint16_t INETMSG_KIND_MIXED = 1;       // a multipart mail being sent
inline constexpr uint16_t INETMSG_KIND_ALTERNATIVE = 2; // a rebuilt alternative message

class INetCoreMIMEMessage {
public:
    virtual ~INetCoreMIMEMessage() = default;

    virtual void SetDocumentStream(QkStream* stream) = 0;
    [[nodiscard]] virtual QkStream* GetDocumentStream() const = 0;

    // Header texts. Address fields hold addresses separated by ','; Bcc is
    // used for the envelope only and never written into a sent header.
    [[nodiscard]] virtual const String& GetBcc() const = 0;
    [[nodiscard]] virtual const String& GetCc() const = 0;
    [[nodiscard]] virtual const String& GetDate() const = 0;
    [[nodiscard]] virtual const String& GetFrom() const = 0;
    [[nodiscard]] virtual const String& GetMessageId() const = 0;
    [[nodiscard]] virtual const String& GetSubject() const = 0;
    [[nodiscard]] virtual const String& GetTo() const = 0;
    // The second sender text: Reply-To, or Sender where there is no Reply-To.
    [[nodiscard]] virtual const String& GetReplyTo() const = 0;
    virtual void SetBcc(const String& text) = 0;
    virtual void SetCc(const String& text) = 0;
    virtual void SetDate(const String& text) = 0;
    virtual void SetFrom(const String& text) = 0;
    virtual void SetMessageId(const String& text) = 0;
    virtual void SetSubject(const String& text) = 0;
    virtual void SetTo(const String& text) = 0;
    virtual void SetReplyTo(const String& text) = 0;

    // "r#p": r is 1 when a read receipt is asked for (a
    // Disposition-Notification-To header), p the priority 1 (highest) to 5
    // (X-Priority; 3 when the mail gives none).
    [[nodiscard]] virtual const String& GetReceiptPriority() const = 0;
    virtual void SetReceiptPriority(const String& text) = 0;

    // Raw header values, as the mail carries them (unfolded).
    [[nodiscard]] virtual const String& GetContentType() const = 0;
    [[nodiscard]] virtual const String& GetContentDisposition() const = 0;
    virtual void SetContentType(const String& text) = 0;
    virtual void SetContentDisposition(const String& text) = 0;
    // The part's file name, decoded, as `filename="name"` (from the
    // disposition or the content type's name), or empty.
    [[nodiscard]] virtual const String& GetContentDispositionParam() const = 0;

    [[nodiscard]] virtual uint32_t GetChildCount() const = 0;
    // Fills `target` (header texts and document stream) with child part n; the
    // child of a message/* part is the enclosed message (n = 0).
    virtual bool CopyChild(uint32_t n, INetCoreMIMEMessage& target) const = 0;
    // Adds `child` as the next part of a message being sent. The child is not
    // owned and must live until the message is sent.
    virtual bool AttachChild(INetCoreMIMEMessage& child) = 0;
    virtual void SetMessageKind(uint16_t kind) = 0;
    [[nodiscard]] virtual uint16_t GetMessageKind() const = 0;

    // The Date text as a local date and time; false when it can't be read
    // (both are left alone then).
    virtual bool GetDateTime(Date& date, Time& time) const = 0;
};

} // namespace qk
