// MimeConversion: turns a received MIME message of the internet library into
// a mail: header fields into the mail's fields, the first text part into the
// body, a multipart/alternative part into the mail's alternative message,
// every other part into an attachment file in the library's private folder,
// and an enclosed message/* into a local mail file (".vmd") attached in turn.
//
// Messages are handed around as MimeMessageHolder records (the message with
// the stream and the file it reads from) in shared pointers, so a message
// that becomes a mail's alternative message lives as long as the mail.
//
// Attachment names come from the mail, so they are reduced to a safe file
// name (no separators, no "." or "..", no controls, at most 255 bytes) with a
// generated fallback; a file never replaces another one of the same name.
#pragma once

#include "mail/MailTempFolder.h"
#include "platform/tools/Export.h"
#include "platform/tools/QkStream.h"
#include "platform/tools/String.h"

#include <memory>

namespace qk {

class INetCoreMailer;
class INetCoreMIMEMessage;
class OutgoingMail;

struct MimeMessageHolder {
    std::unique_ptr<QkStream> stream;
    std::shared_ptr<MailTempFile> file; // the stream's file, when it is one of ours
    std::unique_ptr<INetCoreMIMEMessage> message;
};

// Fills rMail from rMsg. Without bComplete only the header fields are taken.
QK_EXPORT void ExtractMailFromMessage(const std::shared_ptr<MimeMessageHolder>& rMsg,
                                      INetCoreMailer* pMailer, bool bComplete, OutgoingMail& rMail);
// Every leaf part below rMsg becomes an attachment of rMail.
QK_EXPORT void IterMultipart(const INetCoreMIMEMessage& rMsg, INetCoreMailer* pMailer,
                             OutgoingMail& rMail);
// Fills rMail from an enclosed message and saves it as a local mail file;
// answers the file (null when it cannot be written).
QK_EXPORT std::shared_ptr<MailTempFile>
SaveSingleMail_Impl(const std::shared_ptr<MimeMessageHolder>& rMsg, INetCoreMailer* pMailer,
                    OutgoingMail& rMail);
// The part's file name parameter (the text between the quotes of
// filename="..."), or empty.
QK_EXPORT String ExtractFilename(const INetCoreMIMEMessage& rPart);
// `name` as a file name of its own: the last path component ('/' or '\\'),
// controls dropped, cut to 255 bytes at a character boundary; empty when
// nothing usable is left ("", ".", "..").
QK_EXPORT String SanitizeAttachmentName(const String& name);

} // namespace qk
