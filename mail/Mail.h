// Mail: one mail message in memory (subject, body, receivers, attachments,
// senders, date, an optional alternative message) and its stream form, the
// body of the local mail files "mail*.vmd".
//
// Stream form (integers little-endian unless the stream says otherwise;
// "text" is the stream's String form: u16 byte count + bytes in the
// stream's character set):
//
//   [preamble, only when saved with one]
//     "MAIL"            4 bytes, no terminator
//     flags             u32: 0x01000000 read / 0x02000000 unread,
//                       | 0x10000, 0x20000, 0x40000 for priority 0, 1, 2,
//                       | 1 when the mail is in folder 1
//     subject           text
//   version             u8: 2, | 1 when the mail is read
//   subject, body, reply address, sender, date text     five texts
//   priority u8, receipt flag u8, date u32 (YYYYMMDD), time i32 (HHMMSShh)
//   message id          text
//   references          text (only from version 2 on)
//   receivers           u16 count, then per receiver: name text, role u8
//   attachments         u16 count, then per attachment:
//                         "name;ext" text, u32 size, the file's bytes, or,
//                         for a file that could not be read, name text, u32 0
//   alternative parts   (only when the mail has an alternative message)
//                       u16 count, then per part: content type text, u32 size,
//                       bytes; or an empty text for a part that was not there
//
// Example, the empty read mail of 2026-12-15 10:30:00.00 without preamble:
//   03 | 00 00 x5 | 01 00 | 15 0C 35 01 | 40 4B C6 03 ... (see the golden
//   files in mail/tests/data).
//
// The name before the last ';' of an attachment's text is the display name
// (so a name may hold ';'); the extension is used only when it is 1-8
// letters or digits. Files made by Load live in the library's private folder
// (MailTempFolder) and go when the last mail sharing them goes.
#pragma once

#include "mail/MailImpl.h"
#include "mail/MailTypes.h"
#include "platform/framework/ZfxBroadcaster.h"
#include "platform/tools/Date.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"
#include "platform/tools/Time.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class INetCoreMIMEMessage;
class QkStream;

class QK_EXPORT Mail : public ZfxBroadcaster {
public:
    Mail();
    Mail(const Mail& other);
    Mail& operator=(const Mail& other);
    // Broadcasts MailHint {no server, this, MAILACTION_DYING} first.
    ~Mail() override;

    [[nodiscard]] const String& GetSubject() const { return m_subject; }
    void SetSubject(const String& s) { m_subject = s; }
    [[nodiscard]] const String& GetBody() const { return m_body; }
    void SetBody(const String& s) { m_body = s; }
    [[nodiscard]] MailPriority GetPriority() const { return m_priority; }
    void SetPriority(MailPriority p) { m_priority = p; }
    [[nodiscard]] bool IsReceiptRequested() const { return m_receipt != 0; }
    void SetReceiptRequested(bool b) { m_receipt = b ? 1 : 0; }
    [[nodiscard]] const String& GetReplyAddress() const { return m_replyAddress; }
    void SetReplyAddress(const String& s) { m_replyAddress = s; }
    [[nodiscard]] const String& GetSender() const { return m_sender; }
    void SetSender(const String& s) { m_sender = s; }
    [[nodiscard]] const Date& GetDate() const { return m_date; }
    void SetDate(const Date& d) { m_date = d; }
    [[nodiscard]] const Time& GetTime() const { return m_time; }
    void SetTime(const Time& t) { m_time = t; }
    [[nodiscard]] const String& GetDateText() const { return m_dateText; }
    void SetDateText(const String& s) { m_dateText = s; }

    // Receivers and attachments: an index at or beyond the count gives an
    // empty text (and role MAILRCV_TO).
    [[nodiscard]] uint16_t GetReceiverCount() const;
    [[nodiscard]] String GetReceiverName(uint16_t n) const;
    [[nodiscard]] MailReceiverRole GetReceiverRole(uint16_t n) const;
    [[nodiscard]] uint16_t GetAttachCount() const;
    [[nodiscard]] String GetAttachFile(uint16_t n) const;
    [[nodiscard]] String GetAttachName(uint16_t n) const;

    // Flags.
    [[nodiscard]] virtual bool IsRead() const;
    [[nodiscard]] bool IsFile() const;
    [[nodiscard]] bool IsDeleted() const;
    [[nodiscard]] bool IsSent() const;
    void SetSent(bool b);
    [[nodiscard]] bool IsOpen() const;
    void SetOpen(bool b);
    [[nodiscard]] bool IsCompletelyLoaded() const;

    [[nodiscard]] const String& GetLocalName() const;
    void SetLocalName(const String& s);
    // The mail is stored in the local mail file `path`.
    void SetFile(const String& path);
    [[nodiscard]] MailFolder GetFolder() const;
    void SetFolder(MailFolder f);
    [[nodiscard]] const String& GetPath() const;
    void SetPath(const String& s);
    [[nodiscard]] bool IsFolderMail() const;
    [[nodiscard]] const String& GetMessageId() const;
    void SetMessageId(const String& s);
    [[nodiscard]] const String& GetReferences() const;
    void SetReferences(const String& s);
    [[nodiscard]] const String& GetBestAlternativeFile() const;
    void SetBestAlternativeFile(const String& s);

    // The alternative message is shared by every copy of the mail and lives
    // as long as one of them holds it (with the library that made it).
    void SetAlternativeMessage(std::shared_ptr<INetCoreMIMEMessage> message);
    [[nodiscard]] INetCoreMIMEMessage* GetAlternativeMessage() const;
    [[nodiscard]] const std::shared_ptr<INetCoreMIMEMessage>& GetAlternativeMessageRef() const;
    [[nodiscard]] bool IsAlternative() const;
    [[nodiscard]] uint16_t GetAlternativeCount() const;
    [[nodiscard]] String GetAlternativeFile(uint16_t n) const;
    [[nodiscard]] String GetAlternativeType(uint16_t n) const;

    // Writes the mail in its stream form (see above); false when the stream
    // reports an error.
    bool Save(QkStream& stream, bool bWithPreamble) const;
    // Reads a mail written by Save without preamble (a reader of a local
    // mail file skips the preamble first: SkipPreamble). With bComplete the
    // attachments become files in the private folder and the alternative
    // parts a new alternative message; without, both are passed over. A
    // stream that ends early leaves the fields read so far; false then.
    bool Load(QkStream& stream, bool bComplete);
    // Reads over a preamble ("MAIL", flags, subject); false when the stream
    // does not start with one.
    static bool SkipPreamble(QkStream& stream);

protected:
    // Attachments as held: the file, its display name, and the owner of a
    // file the library made (null for a caller's own file).
    struct Attachment {
        String file;
        String name;
        std::shared_ptr<MailTempFile> owned;
    };
    struct Receiver {
        String name;
        MailReceiverRole role;
    };
    void AddReceiverRecord(const String& name, MailReceiverRole role);
    void ClearReceiverRecords();
    void RemoveReceiversIf(bool roleNone);
    void AddAttachmentRecord(Attachment a);
    void ClearAttachmentRecords();
    [[nodiscard]] bool HasRecipient() const;
    void SetFlag(uint8_t bit, bool on);
    [[nodiscard]] bool GetFlag(uint8_t bit) const;
    // Copies the fields the copy constructor copies from `other`.
    void CopyFrom(const Mail& other);
    void CopyAttachmentsFrom(const Mail& other);

private:
    void SaveAlternative(QkStream& stream) const;
    void LoadAlternative(QkStream& stream, bool bComplete);
    void LoadAttachment(QkStream& stream, bool bComplete);

    std::unique_ptr<MailImpl> m_impl;
    String m_subject;
    String m_body;
    MailPriority m_priority = MAILPRIO_NORMAL;
    uint8_t m_receipt = 0;
    std::vector<Receiver> m_receivers;
    std::vector<Attachment> m_attachments;
    String m_replyAddress;
    String m_sender;
    Date m_date;
    Time m_time;
    String m_dateText;
};

} // namespace qk
