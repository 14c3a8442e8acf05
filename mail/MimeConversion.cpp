// MimeConversion: parts are copied out of a message into files of the
// private folder, then read as text or renamed to their attachment names.
#include "mail/MimeConversion.h"

#include "mail/MailHeader.h"
#include "mail/MailServer.h"
#include "mail/OutgoingMail.h"
#include "platform/netkit/INetCoreMIMEMessage.h"
#include "platform/netkit/INetCoreMailer.h"
#include "platform/tools/MimeCharset.h"
#include "platform/tools/QkFileStream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace qk {

namespace {

constexpr size_t MAX_TEXT_SIZE = 65529;   // larger single parts become attachments
constexpr size_t MAX_NAME_BYTES = 255;    // one file name component
constexpr size_t UNIQUE_PREFIX_CHARS = 5; // of a clashing name, before the generated part

bool StartsNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool ContainsNoCase(std::string_view s, std::string_view word)
{
    for (size_t i = 0; i + word.size() <= s.size(); ++i) {
        if (StartsNoCase(s.substr(i), word))
            return true;
    }
    return false;
}

std::string_view BaseName(std::string_view path)
{
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The extension after the last '.' of a file name, or empty.
std::string_view ExtensionOf(std::string_view name)
{
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : name.substr(dot + 1);
}

// A new message whose document stream is a new file "at*.tmp" of ours.
std::shared_ptr<MimeMessageHolder> NewFileMessage(INetCoreMailer* mailer)
{
    if (!mailer)
        return nullptr;
    auto holder = std::make_shared<MimeMessageHolder>();
    int fd = MailTempFolder::CreateFile("at*.tmp", {}, holder->file);
    if (fd < 0)
        return nullptr;
    close(fd);
    auto stream = std::make_unique<QkFileStream>(holder->file->GetPath(), STREAM_READWRITE);
    holder->message = mailer->NewMessage();
    if (!stream->IsOpen() || !holder->message)
        return nullptr;
    holder->stream = std::move(stream);
    holder->message->SetDocumentStream(holder->stream.get());
    return holder;
}

// Child part n of `parent` in a file message of its own, or null.
std::shared_ptr<MimeMessageHolder> FetchPart(const INetCoreMIMEMessage& parent, uint32_t n,
                                             INetCoreMailer* mailer)
{
    std::shared_ptr<MimeMessageHolder> part = NewFileMessage(mailer);
    if (!part || !parent.CopyChild(n, *part->message) || !part->stream->Flush())
        return nullptr;
    return part;
}

uint64_t StreamSize(QkStream* stream)
{
    return stream ? stream->GetSize() : 0;
}

// The stream's bytes from its start.
std::string ReadBytes(QkStream* stream)
{
    std::string bytes;
    if (!stream)
        return bytes;
    stream->Seek(0);
    char buffer[8192];
    while (size_t n = stream->Read(buffer, sizeof buffer))
        bytes.append(buffer, n);
    return bytes;
}

// The text's lines, each followed by "\r\n".
String Lines(std::string_view bytes)
{
    String text;
    text.reserve(bytes.size() + bytes.size() / 32);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos)
            end = bytes.size();
        if (end > start && bytes[end - 1] == '\r')
            --end;
        text.append(bytes.substr(start, end - start)).append("\r\n");
        start = next;
    }
    return text;
}

// A text part as a body: its content converted from the charset its type
// names (without one, UTF-8 stays and other bytes read as windows-1252), in
// lines. False for a part that is no text or whose charset is unknown: it
// then stays bytes, in an attachment.
bool ReadBody(const INetCoreMIMEMessage& part, String& body)
{
    const String& type = part.GetContentType();
    if (!type.empty() && !StartsNoCase(type, "text/"))
        return false;
    const std::string bytes = ReadBytes(part.GetDocumentStream());
    const String label = MimeCharset::CharsetParam(part.GetContentType());
    String text;
    if (label.empty())
        text = MimeCharset::Decode8Bit(bytes);
    else if (!MimeCharset::ToUtf8(label, bytes, text))
        return false;
    body = Lines(text);
    return true;
}

// Moves `from` to `to` unless `to` exists.
bool MoveNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: link fails on an existing name too.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

// Attaches a file of ours under `name`, renaming it to that name in the
// private folder when it is free, else to a unique name made from it.
void AttachUnderName(const std::shared_ptr<MailTempFile>& file, String target, const String& ext,
                     const String& display, OutgoingMail& mail)
{
    if (std::string_view(ExtensionOf(target)).empty() && MailTempFolder::IsSafeExtension(ext))
        target += "." + ext;
    const std::string folder = MailTempFolder::GetPath();
    const std::string source = file->GetPath();
    std::shared_ptr<MailTempFile> owner = file;
    std::string wanted = folder + "/" + target;
    if (wanted == source) {
        mail.AttachTempFile(owner, display);
        return;
    }
    if (MoveNoReplace(source, wanted)) {
        file->Release();
        owner = std::make_shared<MailTempFile>(String(wanted));
    } else {
        // The first characters of the name (whole UTF-8 sequences, no '*')
        // and a generated part keep the extension.
        String prefix;
        size_t chars = 0;
        for (size_t i = 0; i < target.size() && chars < UNIQUE_PREFIX_CHARS; ++i) {
            auto c = static_cast<unsigned char>(target[i]);
            if ((c & 0xC0) != 0x80)
                ++chars;
            if (c == '.' && i + 1 == target.size())
                break;
            prefix += c == '*' ? '_' : static_cast<char>(c);
        }
        while (!prefix.empty() && (static_cast<unsigned char>(prefix.back()) & 0xC0) == 0x80 &&
               chars > UNIQUE_PREFIX_CHARS)
            prefix.pop_back();
        std::shared_ptr<MailTempFile> unique;
        int fd = MailTempFolder::CreateFile(prefix + "*.tmp", String(ExtensionOf(target)), unique);
        if (fd >= 0) {
            close(fd);
            // The new name is ours (made exclusively a moment ago).
            if (rename(source.c_str(), unique->GetPath().c_str()) == 0) {
                file->Release();
                owner = unique;
            }
        }
    }
    mail.AttachTempFile(owner, display);
}

// The attachment rule for a fetched part whose file is complete.
void AttachPart(MimeMessageHolder& part, const String& ext, OutgoingMail& mail)
{
    part.stream.reset(); // closes the file
    if (!part.file)
        return;
    String name = SanitizeAttachmentName(ExtractFilename(*part.message));
    if (name.empty()) {
        std::string_view base = BaseName(part.file->GetPath());
        std::string_view stem = base.substr(0, base.rfind('.'));
        name = String(stem);
        if (MailTempFolder::IsSafeExtension(ext))
            name += "." + ext;
    }
    AttachUnderName(part.file, name, ext, name, mail);
}

// A single part too large for the body: its stream copied into a file
// "at*.<ext>" attached under that file's name.
void AttachLargePart(const INetCoreMIMEMessage& msg, OutgoingMail& mail)
{
    QkStream* stream = msg.GetDocumentStream();
    String ext = MailServer::GetExt4ContentType(msg.GetContentType());
    std::shared_ptr<MailTempFile> file;
    int fd = MailTempFolder::CreateFile("at*.tmp", ext, file);
    if (fd < 0)
        return;
    stream->Seek(0);
    bool ok = true;
    char buffer[65536];
    while (size_t n = stream->Read(buffer, sizeof buffer)) {
        if (write(fd, buffer, n) != static_cast<ssize_t>(n)) {
            ok = false;
            break;
        }
    }
    ok = close(fd) == 0 && ok;
    if (ok)
        mail.AttachTempFile(file, String(BaseName(file->GetPath())));
}

void SetAlternative(const std::shared_ptr<MimeMessageHolder>& msg, OutgoingMail& mail)
{
    mail.SetAlternativeMessage(std::shared_ptr<INetCoreMIMEMessage>(msg, msg->message.get()));
}

bool IsBodyText(const String& ext)
{
    return ext == "txt" || ext == "htm";
}

void CopyHeader(const INetCoreMIMEMessage& msg, OutgoingMail& mail)
{
    mail.SetReplyAddress(msg.GetReplyTo());
    mail.SetSender(msg.GetFrom());
    Date date = Date::Today();
    Time time(0);
    if (!msg.GetDateTime(date, time)) {
        date = Date::Today();
        time = Time(0);
    }
    mail.SetDate(date);
    mail.SetTime(time);
    mail.SetDateText(msg.GetDate());
    mail.SetSubject(msg.GetSubject());
    mail.SetPriority(MAILPRIO_NORMAL);
    mail.SetReceiptRequested(false);
    mail.SetMessageId(msg.GetMessageId());
    mail.ClearReceiver();
    const std::pair<const String*, MailReceiverRole> lists[] = {
        {&msg.GetTo(), MAILRCV_TO}, {&msg.GetCc(), MAILRCV_CC}, {&msg.GetBcc(), MAILRCV_BCC}};
    for (const auto& [list, role] : lists) {
        for (const String& address : MailHeader::SplitAddresses(*list)) {
            if (!address.empty())
                mail.AddReceiver(address, role);
        }
    }
}

// "r#p": the receipt flag and the priority 1 (highest) to 5.
void CopyReceiptPriority(const INetCoreMIMEMessage& msg, OutgoingMail& mail)
{
    const String& text = msg.GetReceiptPriority();
    size_t hash = text.find('#');
    if (hash == String::npos || text.find('#', hash + 1) != String::npos || hash == 0 ||
        hash + 1 == text.size())
        return;
    mail.SetReceiptRequested(text.substr(0, hash) == "1");
    const std::string digits = text.substr(hash + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3)
        return;
    int priority = std::stoi(digits);
    mail.SetPriority(priority <= 2   ? MAILPRIO_HIGH
                     : priority == 3 ? MAILPRIO_NORMAL
                                     : MAILPRIO_LOW);
}

// An enclosed message (child 0 of `holder`) saved as a local mail file and
// attached under the file's name.
void AttachEnclosed(const INetCoreMIMEMessage& holder, INetCoreMailer* mailer, OutgoingMail& mail)
{
    std::shared_ptr<MimeMessageHolder> child = FetchPart(holder, 0, mailer);
    if (!child)
        return;
    OutgoingMail scratch;
    if (std::shared_ptr<MailTempFile> file = SaveSingleMail_Impl(child, mailer, scratch))
        mail.AttachTempFile(file, String(BaseName(file->GetPath())));
}

// The parts of a multipart message that is not an alternative one.
void ExtractParts(const std::shared_ptr<MimeMessageHolder>& msg, INetCoreMailer* mailer,
                  bool enclosedAsMail, OutgoingMail& mail)
{
    const uint32_t count = msg->message->GetChildCount();
    for (uint32_t n = 0; n < count; ++n) {
        std::shared_ptr<MimeMessageHolder> part = FetchPart(*msg->message, n, mailer);
        if (!part)
            continue;
        const String& type = part->message->GetContentType();
        const String ext = MailServer::GetExt4ContentType(type);
        if (enclosedAsMail && StartsNoCase(type, "message/")) {
            AttachEnclosed(*part->message, mailer, mail);
        } else if (String body; n == 0 && IsBodyText(ext) &&
                                StreamSize(part->stream.get()) <= MAX_TEXT_SIZE &&
                                ReadBody(*part->message, body)) {
            mail.SetBody(body);
        } else if (StartsNoCase(type, "multipart/")) {
            if (ContainsNoCase(type, "alternative"))
                SetAlternative(part, mail);
            else
                IterMultipart(*part->message, mailer, mail);
        } else {
            AttachPart(*part, ext, mail);
        }
    }
}

// A single part: its text is the body, unless it is too large or in a
// charset not known (then its bytes become an attachment).
void ExtractSingle(const INetCoreMIMEMessage& msg, OutgoingMail& mail)
{
    String body;
    if (StreamSize(msg.GetDocumentStream()) > MAX_TEXT_SIZE || !ReadBody(msg, body))
        AttachLargePart(msg, mail);
    else
        mail.SetBody(body);
}

} // namespace

void ExtractMailFromMessage(const std::shared_ptr<MimeMessageHolder>& rMsg, INetCoreMailer* pMailer,
                            bool bComplete, OutgoingMail& rMail)
{
    rMail.SetBody(String());
    if (!rMsg || !rMsg->message)
        return;
    const INetCoreMIMEMessage& msg = *rMsg->message;
    if (bComplete) {
        const String& type = msg.GetContentType();
        if (StartsNoCase(type, "message/")) {
            AttachEnclosed(msg, pMailer, rMail);
            rMail.SetBody("\n");
        } else if (StartsNoCase(type, "multipart/")) {
            if (ContainsNoCase(type, "alternative"))
                SetAlternative(rMsg, rMail);
            else
                ExtractParts(rMsg, pMailer, true, rMail);
        } else {
            ExtractSingle(msg, rMail);
        }
    }
    CopyHeader(msg, rMail);
    CopyReceiptPriority(msg, rMail);
}

void IterMultipart(const INetCoreMIMEMessage& rMsg, INetCoreMailer* pMailer, OutgoingMail& rMail)
{
    const uint32_t count = rMsg.GetChildCount();
    for (uint32_t n = 0; n < count; ++n) {
        std::shared_ptr<MimeMessageHolder> part = FetchPart(rMsg, n, pMailer);
        if (!part)
            continue;
        const String& type = part->message->GetContentType();
        if (StartsNoCase(type, "multipart/"))
            IterMultipart(*part->message, pMailer, rMail);
        else
            AttachPart(*part, MailServer::GetExt4ContentType(type), rMail);
    }
}

std::shared_ptr<MailTempFile> SaveSingleMail_Impl(const std::shared_ptr<MimeMessageHolder>& rMsg,
                                                  INetCoreMailer* pMailer, OutgoingMail& rMail)
{
    if (!rMsg || !rMsg->message)
        return nullptr;
    const INetCoreMIMEMessage& msg = *rMsg->message;
    const String& type = msg.GetContentType();
    if (!StartsNoCase(type, "multipart/"))
        ExtractSingle(msg, rMail);
    else if (ContainsNoCase(type, "alternative"))
        SetAlternative(rMsg, rMail);
    else
        ExtractParts(rMsg, pMailer, false, rMail);
    CopyHeader(msg, rMail);

    std::shared_ptr<MailTempFile> file;
    int fd = MailTempFolder::CreateFile("mail*.vmd", {}, file);
    if (fd < 0)
        return nullptr;
    close(fd);
    QkFileStream out(file->GetPath(), STREAM_WRITE);
    if (!out.IsOpen() || !rMail.Save(out, true) || !out.Flush() || !out.Sync())
        return nullptr;
    return file;
}

String ExtractFilename(const INetCoreMIMEMessage& rPart)
{
    // The decoded parameter first (it covers RFC 2231 and the type's name),
    // then the raw disposition.
    for (const String* text :
         {&rPart.GetContentDispositionParam(), &rPart.GetContentDisposition()}) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            size_t semi = rest.find(';');
            std::string_view token = rest.substr(0, semi);
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            while (!token.empty() && (token.front() == ' ' || token.front() == '\t'))
                token.remove_prefix(1);
            if (!StartsNoCase(token, "filename"))
                continue;
            token.remove_prefix(8);
            size_t eq = token.find_first_not_of(" \t");
            if (eq == std::string_view::npos || token[eq] != '=')
                continue;
            size_t open = token.find_first_not_of(" \t", eq + 1);
            if (open == std::string_view::npos || token[open] != '"')
                continue;
            size_t close = token.find('"', open + 2);
            if (close == std::string_view::npos)
                continue;
            return String(token.substr(open + 1, close - open - 1));
        }
    }
    return String();
}

String SanitizeAttachmentName(const String& name)
{
    std::string_view last = name;
    size_t sep = last.find_last_of("/\\");
    if (sep != std::string_view::npos)
        last = last.substr(sep + 1);
    String clean;
    for (char c : last) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F)
            clean += c;
    }
    while (!clean.empty() && (clean.back() == ' ' || clean.back() == '.'))
        clean.pop_back();
    while (!clean.empty() && clean.front() == ' ')
        clean.erase(0, 1);
    if (clean.size() > MAX_NAME_BYTES) {
        // Keep the extension; cut the stem at a character boundary.
        std::string_view ext = ExtensionOf(clean);
        size_t keep = ext.size() + 1 <= 16 && !ext.empty() ? ext.size() + 1 : 0;
        size_t cut = MAX_NAME_BYTES - keep;
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80)
            --cut;
        clean = clean.substr(0, cut) + (keep ? clean.substr(clean.size() - keep) : String());
    }
    if (clean.empty() || clean == "." || clean == "..")
        return String();
    return clean;
}

} // namespace qk
