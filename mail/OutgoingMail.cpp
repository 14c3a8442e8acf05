// OutgoingMail: copies and attachments.
#include "mail/OutgoingMail.h"

#include "mail/IncomingMail.h"

namespace qk {

// Copies the Mail part and the dialog flag; a mail built from an IncomingMail starts with the flag
// at 0.
OutgoingMail::OutgoingMail(const OutgoingMail& other)
    : Mail(other), m_showDialog(other.m_showDialog)
{
}

OutgoingMail& OutgoingMail::operator=(const OutgoingMail& other)
{
    Mail::operator=(other);
    m_showDialog = other.m_showDialog;
    return *this;
}

OutgoingMail::OutgoingMail(const IncomingMail& mail) : Mail(mail) {}

void OutgoingMail::AttachFile(const String& file, const String& name)
{
    AddAttachmentRecord({file, name, nullptr});
}

// A null file still adds a record, with an empty path; the record shares ownership of the file.
void OutgoingMail::AttachTempFile(std::shared_ptr<MailTempFile> file, const String& name)
{
    String path = file ? file->GetPath() : String();
    AddAttachmentRecord({path, name, std::move(file)});
}

} // namespace qk
