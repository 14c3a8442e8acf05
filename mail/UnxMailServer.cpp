// UnxMailServer: mailbox listing and reading, and sending through the
// system mailer.
#include "mail/UnxMailServer.h"

#include "mail/IncomingMail.h"
#include "mail/MailHeader.h"
#include "mail/MailTempFolder.h"
#include "mail/MboxScanner.h"
#include "mail/OutgoingMail.h"
#include "mail/SystemMailer.h"
#include "platform/tools/FdIo.h"
#include "platform/tools/MimeCharset.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qk {

namespace {

// The whole mailbox mapped read-only (empty when it cannot be).
class MappedFile {
public:
    // Opening counts as success even when the file is empty, not regular or cannot be mapped; View
    // is then empty, so callers can tell a missing mailbox from an empty one.
    explicit MappedFile(const String& path)
    {
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                m_data = static_cast<const char*>(p);
                m_size = size_t(st.st_size);
            }
        }
        m_open = true;
        // The mapping stays valid after the descriptor is closed, so only the mapping is kept.
        close(fd);
    }
    ~MappedFile()
    {
        if (m_data)
            munmap(const_cast<char*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] std::string_view View() const { return {m_data ? m_data : "", m_size}; }

private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    bool m_open = false;
};

// Reads `length` bytes at `offset`; empty when the file is gone or shorter.
String ReadRange(const String& path, uint64_t offset, uint64_t length)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    String out(size_t(length), '\0');
    size_t done = 0;
    // pread is repeated because one call may return fewer bytes; it stops at end of file or on an
    // error, and the string is cut to what was read, so a short result shows the range was not all
    // there.
    while (done < length) {
        ssize_t n = pread(fd, out.data() + done, size_t(length) - done, off_t(offset + done));
        if (n <= 0)
            break;
        done += size_t(n);
    }
    close(fd);
    out.resize(done);
    return out;
}

// The body of a single text part sent as lines, in UTF-8: converted from
// the charset its type names (without one, UTF-8 stays and other bytes read
// as windows-1252); in a charset not known, the bytes become an attachment.
// Other bodies (multiparts, encoded parts) stay as they are.
void SetBodyText(const MailHeader& header, const String& bytes, OutgoingMail& mail)
{
    const String type = header.Get("Content-Type");
    const String encoding = AsciiLower(Trim(header.Get("Content-Transfer-Encoding"), WHITESPACE));
    // A part with a non-text type, or with base64 or quoted-printable encoding, keeps its raw
    // bytes; a missing Content-Type is taken as text.
    if ((!type.empty() && !AsciiStartsWithIgnoreCase(type, "text/")) || encoding == "base64" ||
        encoding == "quoted-printable") {
        mail.SetBody(bytes);
        return;
    }
    const String label = MimeCharset::CharsetParam(type);
    String text;
    if (label.empty()) {
        mail.SetBody(MimeCharset::Decode8Bit(bytes));
    } else if (MimeCharset::ToUtf8(label, bytes, text)) {
        mail.SetBody(text);
    } else {
        // An unknown charset leaves the body empty and saves the bytes in a private temporary
        // file, attached under its own file name; if the file cannot be made or written, the bytes
        // are dropped.
        mail.SetBody(String());
        std::shared_ptr<MailTempFile> file;
        const int fd = MailTempFolder::CreateFile("at*.tmp", "txt", file);
        if (fd < 0)
            return;
        const bool written = WriteAll(fd, bytes.data(), bytes.size());
        if (close(fd) == 0 && written) {
            const std::string path = file->GetPath();
            mail.AttachTempFile(file, String(path.substr(path.rfind('/') + 1)));
        }
    }
}

String LoginName()
{
    // The login name of the effective user; when the passwd lookup finds none it is empty and the
    // default mailbox becomes "/var/mail/".
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return pw->pw_name;
    return {};
}

} // namespace

void GetUnixMailDefaults(String& rUser, bool& rUserEditable, String& rMailbox,
                         bool& rMailboxEditable, bool& rPasswordEditable)
{
    rUser.clear();
    rUserEditable = true;
    const char* mail = std::getenv("MAIL");
    // $MAIL wins when set; otherwise the mailbox is /var/mail/ plus the login name, e.g.
    // /var/mail/ann. The user stays empty and editable, and the password is not editable.
    rMailbox = mail ? String(mail) : "/var/mail/" + LoginName();
    rMailboxEditable = true;
    rPasswordEditable = false;
}

void ParseMailHeaderLine(String& rLine, OutgoingMail& rMail)
{
    // Lines starting with a tab or space are continuation lines and are skipped, as are lines
    // without a colon, so callers must pass unfolded fields.
    if (rLine.empty() || rLine[0] == '\t' || rLine[0] == ' ')
        return;
    size_t colon = rLine.find(':');
    if (colon == String::npos)
        return;
    // Field names compare in lower case, so "SUBJECT" and "Subject" both set the subject.
    String name = String(rLine.substr(0, colon)).Lower();
    // Raw 8-bit text is read as the internet library reads it.
    String raw = MimeCharset::Decode8Bit(Trim(rLine.substr(colon + 1), WHITESPACE));
    if (name == "from") {
        // Every From address joins the sender, comma separated; only the first one becomes the
        // reply address.
        const std::vector<String> from = MailHeader::SplitAddresses(raw);
        String sender;
        for (const String& a : from)
            sender += (sender.empty() ? "" : ", ") + MailHeader::FormatAddress(a);
        rMail.SetSender(sender);
        rMail.SetReplyAddress(from.empty() ? String() : MailHeader::FormatAddress(from.front()));
    } else if (name == "subject")
        rMail.SetSubject(MailHeader::DecodeWords(raw));
    else if (name == "to" || name == "cc") {
        for (const String& a : MailHeader::SplitAddresses(raw))
            rMail.AddReceiver(MailHeader::FormatAddress(a), name == "to" ? MAILRCV_TO : MAILRCV_CC);
    } else if (name == "date") {
        Date d;
        Time t;
        // Date and time are set only when the value parses; otherwise the mail keeps the ones it
        // had.
        if (MailHeader::ParseDate(raw, d, t)) {
            rMail.SetDate(d);
            rMail.SetTime(t);
        }
    } else if (name == "message-id")
        rMail.SetMessageId(raw);
}

std::unique_ptr<UnxMailServer> UnxMailServer::Create(const MailSystem& system)
{
    return std::make_unique<UnxMailServer>(system);
}

UnxMailServer::UnxMailServer(const MailSystem& system) : MailServer(system)
{
    m_driver = MAILDRIVER_UNIX;
    // The mailbox is checked once, at construction; m_loggedIn is 1 only when it was readable
    // then.
    m_errorCode = Login_Impl();
    m_loggedIn = m_errorCode == 0 ? 1 : 0;
}

UnxMailServer::~UnxMailServer()
{
    m_loggedIn = 0;
}

String UnxMailServer::MailboxPath()
{
    String user, mailbox;
    bool a = false, b = false, c = false;
    // Only the mailbox path is wanted; the user and the editability flags are discarded.
    GetUnixMailDefaults(user, a, mailbox, b, c);
    return mailbox;
}

int32_t UnxMailServer::Login_Impl() const
{
    String path = MailboxPath();
    struct stat st {};
    // The path must be a regular file that access() reports readable; a directory or a missing
    // file gives MAILERR_MAILBOX.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0)
        return MAILERR_OK;
    return MAILERR_MAILBOX;
}

void UnxMailServer::LoadMailList(MessageRefList& list, bool)
{
    MappedFile file(MailboxPath());
    // A mailbox that cannot be opened leaves the list as it was; otherwise the list is always
    // replaced, whatever the append flag says.
    if (!file.IsOpen())
        return;
    // Mails still held by the old entries are detached before the entries are dropped.
    for (auto& entry : list)
        if (entry->mail)
            entry->mail->Detach();
    list.clear();
    // Each entry keeps only its message's offset and length, never a pointer into the mapping,
    // which is released when `file` leaves scope.
    for (MboxMessage& m : MboxScanner::Scan(file.View())) {
        auto entry = std::make_unique<MessageRef>();
        entry->id = std::move(m.messageId);
        entry->offset = m.offset;
        entry->length = m.length;
        list.push_back(std::move(entry));
    }
}

void UnxMailServer::LoadMailAttributes(MessageRef* ref, MessageRef*, OutgoingMail& mail, bool)
{
    // A null ref or a zero length leaves `mail` untouched, as does a range that reads short or no
    // longer starts with "From ".
    if (!ref || ref->length == 0)
        return;
    String message = ReadRange(MailboxPath(), ref->offset, ref->length);
    if (message.size() != ref->length || message.compare(0, 5, "From ") != 0)
        return;
    std::string_view rest(message);
    // Skips the "From " separator line; with no newline, npos + 1 wraps to 0 and nothing is
    // removed.
    rest.remove_prefix(std::min(rest.size(), rest.find('\n') + 1)); // the "From " line
    MailHeader header;
    size_t bodyStart = header.Parse(rest);
    // To and Cc are taken from every occurrence and any other field only from its first, so of two
    // Subject fields the first one wins.
    std::vector<String> seen; // a field that should appear once counts the first time
    for (const auto& [name, value] : header.Fields()) {
        String lower = String(name).Lower();
        if (lower != "to" && lower != "cc") {
            if (std::find(seen.begin(), seen.end(), lower) != seen.end())
                continue;
            seen.push_back(lower);
        }
        String line = name + ": " + value;
        ParseMailHeaderLine(line, mail);
    }
    std::string_view body = rest.substr(bodyStart);
    String text;
    text.reserve(body.size());
    // A CR is dropped only before an LF: "a\r\nb\r" becomes "a\nb\r".
    for (size_t i = 0; i < body.size(); ++i)
        if (!(body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n'))
            text += body[i];
    SetBodyText(header, text, mail);
}

int32_t UnxMailServer::Send(OutgoingMail& mail)
{
    // PrepareSend may answer for the send itself; only when it gives no value is the mail handed
    // to the system mailer.
    if (const std::optional<int32_t> answer = PrepareSend(mail, 0))
        return *answer;
    return Sending_Impl(mail);
}

int32_t UnxMailServer::Sending_Impl(OutgoingMail& mail)
{
    if (mail.GetReceiverCount() == 0)
        return MAILERR_FAILED;
    // REFUSED and FAILED from the system mailer both give MAILERR_FAILED; only a successful
    // hand-over marks the mail sent and sends the SENT hint.
    if (SystemMailer::Send(mail) != SystemMailer::Result::SENT)
        return MAILERR_FAILED;
    mail.SetSent(true);
    Hint(MAILACTION_SENT, &mail);
    return MAILERR_OK;
}

String UnxMailServer::GetAddresses(Window* parent, const String& addresses)
{
    return RunAddressDialog(parent, addresses);
}

MailAddressBook UnxMailServer::GetDirectory()
{
    return HostDirectory();
}

} // namespace qk
