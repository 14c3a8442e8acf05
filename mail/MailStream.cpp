// Mail::Save and Mail::Load: the stream form described in Mail.h.
//
// Outside bytes are trusted for nothing: counts are read one item at a time
// and reading stops at the stream's first error, so a short or damaged stream
// costs no more than its own length. Attachment extensions from the stream
// reach a file name only when they are 1-8 letters or digits. The alternative
// message built by Load is held, with the internet library objects that made
// it and its part files, by one counted record that every copy of the mail
// shares.
#include "mail/INetWrapper.h"
#include "mail/Mail.h"
#include "mail/MailTempFolder.h"
#include "platform/netkit/INetCoreMIMEMessage.h"
#include "platform/netkit/INetSession.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/QkStream.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

constexpr size_t COPY_CHUNK = 4096;      // reading a stream
constexpr size_t SAVE_CHUNK = 64 * 1024; // writing a file into one
constexpr const char* TEMP_PATTERN = "~mai*.tmp";
constexpr uint32_t PREAMBLE_READ = 0x01000000;
constexpr uint32_t PREAMBLE_UNREAD = 0x02000000;
constexpr uint8_t STREAM_VERSION = 2;

// The rebuilt alternative message and everything that must outlive it.
// Members go in reverse order: the message before its parts, the parts
// before the mailer, session and library that made them.
struct AlternativeHolder {
    struct Part {
        std::shared_ptr<MailTempFile> file;
        std::unique_ptr<QkFileStream> stream;
        std::unique_ptr<INetCoreMIMEMessage> message;
    };
    INetWrapper wrapper;
    INetSessionRef session;
    std::unique_ptr<INetCoreMailer> mailer;
    std::vector<Part> parts;
    std::unique_ptr<INetCoreMIMEMessage> message;
};

// Copies `size` bytes from the stream to `fd` (or drops them when fd < 0);
// false when the stream ended first.
bool CopyOut(QkStream& s, uint32_t size, int fd)
{
    char buf[COPY_CHUNK];
    while (size > 0) {
        size_t n = std::min<size_t>(size, sizeof buf);
        size_t got = s.Read(buf, n);
        if (got != n) {
            s.SetError(ERRCODE_IO_EOF);
            return false;
        }
        if (fd >= 0 && write(fd, buf, n) != ssize_t(n))
            fd = -1; // a full disk loses this file, not the rest of the mail
        size -= uint32_t(n);
    }
    return true;
}

// Copies `size` bytes of `fd` to the stream; a file that shrank meanwhile is
// padded with zeros so the stream stays in step with the size written.
void CopyIn(QkStream& s, int fd, uint32_t size)
{
    std::vector<char> buf(SAVE_CHUNK);
    while (size > 0) {
        ssize_t got = read(fd, buf.data(), std::min<size_t>(size, buf.size()));
        if (got <= 0) {
            std::fill(buf.begin(), buf.end(), 0);
            got = ssize_t(std::min<size_t>(size, buf.size()));
        }
        s.Write(buf.data(), size_t(got));
        size -= uint32_t(got);
    }
}

String PathExtension(const String& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == String::npos || (slash != String::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

// Writes one attachment: "name;ext", size, bytes; or name, 0 when the file
// cannot be read.
void SaveAttachment(QkStream& s, const String& file, const String& name)
{
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0xFFFFFFFFLL) {
        if (fd >= 0)
            close(fd);
        s << name << uint32_t(0);
        return;
    }
    uint32_t size = uint32_t(st.st_size);
    s << String(name + ";" + PathExtension(file)) << size;
    CopyIn(s, fd, size);
    close(fd);
}

} // namespace

bool Mail::Save(QkStream& s, bool bWithPreamble) const
{
    if (bWithPreamble) {
        uint32_t flags = IsRead() ? PREAMBLE_READ : PREAMBLE_UNREAD;
        if (m_priority == MAILPRIO_HIGH)
            flags |= 0x10000;
        else if (m_priority == MAILPRIO_NORMAL)
            flags |= 0x20000;
        else if (m_priority == MAILPRIO_LOW)
            flags |= 0x40000;
        if (GetFolder() == 1)
            flags |= 1;
        s.WriteString("MAIL");
        s << flags << m_subject;
    }
    s << uint8_t(STREAM_VERSION | (IsRead() ? 1 : 0));
    s << m_subject << m_body << m_replyAddress << m_sender << m_dateText;
    s << uint8_t(m_priority) << m_receipt << m_date.GetDate() << int32_t(m_time.GetTime());
    s << GetMessageId() << GetReferences();
    s << uint16_t(m_receivers.size());
    for (const Receiver& r : m_receivers)
        s << r.name << uint8_t(r.role);
    s << uint16_t(m_attachments.size());
    for (const Attachment& a : m_attachments)
        SaveAttachment(s, a.file, a.name);
    if (IsAlternative())
        SaveAlternative(s);
    return s.GetError() == ERRCODE_NONE;
}

void Mail::SaveAlternative(QkStream& s) const
{
    // Parts this mail holds as files (a rebuilt alternative message) are
    // written from them; the others are asked of the message.
    if (!m_impl->alternativeFiles.empty()) {
        s << uint16_t(std::min<size_t>(m_impl->alternativeFiles.size(), 0xFFFF));
        for (const MailAlternativeFile& f : m_impl->alternativeFiles) {
            int fd = open(f.path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            if (fd < 0 || fstat(fd, &st) != 0 || st.st_size > 0xFFFFFFFFLL) {
                if (fd >= 0)
                    close(fd);
                s << String();
                continue;
            }
            s << (f.type.empty() ? String("text/plain") : f.type) << uint32_t(st.st_size);
            CopyIn(s, fd, uint32_t(st.st_size));
            close(fd);
        }
        return;
    }
    const INetCoreMIMEMessage& message = *GetAlternativeMessage();
    uint16_t count = uint16_t(std::min<uint32_t>(message.GetChildCount(), 0xFFFF));
    s << count;
    INetWrapper wrapper;
    INetSessionRef session(wrapper.NewINetSession());
    std::unique_ptr<INetCoreMailer> mailer = session ? session->NewMailer() : nullptr;
    for (uint16_t n = 0; n < count; ++n) {
        std::unique_ptr<INetCoreMIMEMessage> part = mailer ? mailer->NewMessage() : nullptr;
        QkMemoryStream content;
        if (part) {
            part->SetDocumentStream(&content);
            if (message.CopyChild(n, *part)) {
                String type = part->GetContentType();
                if (type.empty())
                    type = "text/plain"; // an empty type would read as "not there"
                s << type << uint32_t(content.Size());
                s.Write(content.Data(), content.Size());
                continue;
            }
        }
        s << String();
    }
}

bool Mail::SkipPreamble(QkStream& s)
{
    char magic[4] = {};
    if (s.Read(magic, 4) != 4 || std::string_view(magic, 4) != "MAIL")
        return false;
    uint32_t flags = 0;
    String subject;
    s >> flags >> subject;
    return s.GetError() == ERRCODE_NONE;
}

bool Mail::Load(QkStream& s, bool bComplete)
{
    uint8_t version = 0;
    s >> version;
    SetFlag(MAILFLAG_READ, (version & 1) != 0);
    version &= 0xFE;
    s >> m_subject >> m_body >> m_replyAddress >> m_sender >> m_dateText;
    uint8_t priority = 0, receipt = 0;
    uint32_t date = 0;
    int32_t time = 0;
    s >> priority >> receipt >> date >> time;
    m_priority = MailPriority(priority);
    m_receipt = receipt;
    m_date = Date(date);
    m_time = Time(uint32_t(time));
    s >> m_impl->messageId;
    if (version >= STREAM_VERSION)
        s >> m_impl->references;
    m_receivers.clear();
    m_attachments.clear();
    uint16_t count = 0;
    s >> count;
    for (uint16_t i = 0; i < count && s.GetError() == ERRCODE_NONE; ++i) {
        String name;
        uint8_t role = 0;
        s >> name >> role;
        if (s.GetError() == ERRCODE_NONE)
            m_receivers.push_back({name, MailReceiverRole(role)});
    }
    count = 0;
    s >> count;
    for (uint16_t i = 0; i < count && s.GetError() == ERRCODE_NONE; ++i)
        LoadAttachment(s, bComplete);
    if (s.GetError() == ERRCODE_NONE && s.Tell() < s.GetSize())
        LoadAlternative(s, bComplete); // written only for a mail with an alternative message
    SetFlag(MAILFLAG_COMPLETE, bComplete);
    return s.GetError() == ERRCODE_NONE;
}

void Mail::LoadAttachment(QkStream& s, bool bComplete)
{
    String text;
    uint32_t size = 0;
    s >> text >> size;
    if (s.GetError() != ERRCODE_NONE)
        return;
    if (!bComplete) {
        CopyOut(s, size, -1);
        return;
    }
    String name, ext;
    size_t semi = text.rfind(';');
    if (semi != String::npos) {
        name = text.substr(0, semi);
        ext = text.substr(semi + 1);
    }
    std::shared_ptr<MailTempFile> file;
    int fd = MailTempFolder::CreateFile(TEMP_PATTERN, ext, file);
    bool complete = CopyOut(s, size, fd);
    if (fd >= 0)
        close(fd);
    if (complete && file)
        AddAttachmentRecord({file->GetPath(), name, file});
}

void Mail::LoadAlternative(QkStream& s, bool bComplete)
{
    uint16_t count = 0;
    s >> count;
    if (!bComplete || count == 0 || s.Tell() >= s.GetSize())
        return;
    auto holder = std::make_shared<AlternativeHolder>();
    INetSessionRef session(holder->wrapper.NewINetSession());
    holder->session = session;
    if (session)
        holder->mailer = session->NewMailer();
    if (holder->mailer)
        holder->message = holder->mailer->NewMessage();
    if (holder->message)
        holder->message->SetMessageKind(INETMSG_KIND_ALTERNATIVE);
    std::vector<MailAlternativeFile> files;
    for (uint16_t i = 0; i < count && s.GetError() == ERRCODE_NONE; ++i) {
        String type;
        s >> type;
        if (type.empty() || s.GetError() != ERRCODE_NONE)
            continue;
        uint32_t size = 0;
        s >> size;
        if (s.GetError() != ERRCODE_NONE)
            break;
        AlternativeHolder::Part part;
        int fd = holder->message ? MailTempFolder::CreateFile(TEMP_PATTERN, {}, part.file) : -1;
        bool complete = CopyOut(s, size, fd);
        if (fd >= 0)
            close(fd);
        if (!complete || !part.file)
            continue;
        part.stream = std::make_unique<QkFileStream>(part.file->GetPath(), STREAM_READ);
        part.message = holder->mailer->NewMessage();
        if (!part.stream->IsOpen() || !part.message)
            continue;
        part.message->SetContentType(type);
        part.message->SetDocumentStream(part.stream.get());
        if (!holder->message->AttachChild(*part.message))
            continue;
        files.push_back({part.file->GetPath(), type, part.file});
        holder->parts.push_back(std::move(part));
    }
    if (!holder->message)
        return;
    INetCoreMIMEMessage* message = holder->message.get();
    SetAlternativeMessage(std::shared_ptr<INetCoreMIMEMessage>(holder, message));
    m_impl->alternativeFiles = std::move(files);
}

} // namespace qk
