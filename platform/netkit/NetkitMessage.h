// NetkitMessage: libnetkit's mail message over GMime: header texts and a
// document stream, parsed from received bytes or built into bytes to send.
#pragma once

#include "platform/netkit/INetCoreMIMEMessage.h"

#include <gmime/gmime.h>
#include <string>
#include <vector>

namespace qk::netkit {

class NetkitMessage final : public INetCoreMIMEMessage {
public:
    NetkitMessage();
    ~NetkitMessage() override;
    NetkitMessage(const NetkitMessage&) = delete;
    NetkitMessage& operator=(const NetkitMessage&) = delete;

    // Reads a whole message (header texts, children, the body into the
    // document stream) or, with `headerOnly`, just its header texts.
    // False when the bytes are not a message.
    bool Parse(const std::string& bytes, bool headerOnly);
    // The message as sent (CRLF line ends, Bcc left out).
    bool Build(std::string& bytes) const;
    // Envelope addresses: the first From mailbox; every To, Cc and Bcc one.
    [[nodiscard]] std::string EnvelopeSender() const;
    [[nodiscard]] std::vector<std::string> EnvelopeRecipients() const;

    void SetDocumentStream(QkStream* stream) override { m_stream = stream; }
    [[nodiscard]] QkStream* GetDocumentStream() const override { return m_stream; }

    [[nodiscard]] const String& GetBcc() const override { return m_bcc; }
    [[nodiscard]] const String& GetCc() const override { return m_cc; }
    [[nodiscard]] const String& GetDate() const override { return m_date; }
    [[nodiscard]] const String& GetFrom() const override { return m_from; }
    [[nodiscard]] const String& GetMessageId() const override { return m_messageId; }
    [[nodiscard]] const String& GetSubject() const override { return m_subject; }
    [[nodiscard]] const String& GetTo() const override { return m_to; }
    [[nodiscard]] const String& GetReplyTo() const override { return m_replyTo; }
    void SetBcc(const String& text) override { m_bcc = text; }
    void SetCc(const String& text) override { m_cc = text; }
    void SetDate(const String& text) override { m_date = text; }
    void SetFrom(const String& text) override { m_from = text; }
    void SetMessageId(const String& text) override { m_messageId = text; }
    void SetSubject(const String& text) override { m_subject = text; }
    void SetTo(const String& text) override { m_to = text; }
    void SetReplyTo(const String& text) override { m_replyTo = text; }

    [[nodiscard]] const String& GetReceiptPriority() const override { return m_receiptPriority; }
    void SetReceiptPriority(const String& text) override { m_receiptPriority = text; }

    [[nodiscard]] const String& GetContentType() const override { return m_contentType; }
    [[nodiscard]] const String& GetContentDisposition() const override
    {
        return m_contentDisposition;
    }
    void SetContentType(const String& text) override { m_contentType = text; }
    void SetContentDisposition(const String& text) override { m_contentDisposition = text; }
    [[nodiscard]] const String& GetContentDispositionParam() const override { return m_fileParam; }

    [[nodiscard]] uint32_t GetChildCount() const override;
    bool CopyChild(uint32_t n, INetCoreMIMEMessage& target) const override;
    bool AttachChild(INetCoreMIMEMessage& child) override;
    void SetMessageKind(uint16_t kind) override { m_kind = kind; }
    [[nodiscard]] uint16_t GetMessageKind() const override { return m_kind; }

    bool GetDateTime(Date& date, Time& time) const override;

private:
    void Clear();
    void LoadMessage(GMimeMessage* message, bool headerOnly);
    void LoadPart(GMimeObject* part);
    void LoadContent(GMimeObject* object);
    [[nodiscard]] GMimeObject* ChildObject(uint32_t n) const;
    [[nodiscard]] GMimeObject* BuildBody() const;
    [[nodiscard]] GMimeObject* BuildLeaf() const;

    QkStream* m_stream = nullptr;
    String m_bcc, m_cc, m_date, m_from, m_messageId, m_subject, m_to, m_replyTo;
    String m_receiptPriority;
    String m_contentType, m_contentDisposition, m_fileParam;
    uint16_t m_kind = 0;
    std::vector<INetCoreMIMEMessage*> m_children; // attached, not owned
    GMimeObject* m_object = nullptr;              // the parsed body, owned (a reference)
};

} // namespace qk::netkit
