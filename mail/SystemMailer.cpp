// SystemMailer: the note file and the two programs (uuencode, the mailer).
#include "mail/SystemMailer.h"

#include "mail/MailHeader.h"
#include "mail/MailTempFolder.h"
#include "mail/OutgoingMail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qk {

namespace {

// Used when the MAILER or MAILER_ARGS environment variable is unset; Env gives a set but empty
// variable back as the empty string, not this default.
constexpr const char* DEFAULT_MAILER = "/usr/lib/sendmail";
constexpr const char* DEFAULT_MAILER_ARGS = "-oi -oem";
// The fixed X-Mailer header line that every note carries, written as it stands.
constexpr const char* MAILER_NAME = "X-Mailer: Zentor Mailer Version QK364";

String Env(const char* name, const char* def)
{
    const char* v = std::getenv(name);
    return v ? String(v) : String(def);
}

// Splits on spaces and tabs, and runs of blanks make no empty words, so "-oi  -oem " gives {"-oi",
// "-oem"}; there is no quoting, so no argument can hold a blank.
std::vector<String> SplitBlanks(const String& text)
{
    std::vector<String> words;
    String word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Joins with commas the names of the receivers whose role is exactly `role`, in receiver order;
// MakeNote asks only for To and Cc, which is why Bcc names stay out of the note.
String JoinRole(const OutgoingMail& mail, MailReceiverRole role)
{
    String out;
    for (uint16_t i = 0; i < mail.GetReceiverCount(); ++i) {
        if (mail.GetReceiverRole(i) != role)
            continue;
        if (!out.empty())
            out += ", ";
        out += mail.GetReceiverName(i);
    }
    return out;
}

bool HasControl(const String& s)
{
    // Bytes are read unsigned so UTF-8 bytes (0x80 and up) pass; only bytes below 0x20 and DEL
    // count as controls.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A file name for the "begin" line: no controls, no path.
String SafeName(String name)
{
    // Each control byte, DEL or '/' becomes '_', so "../x" turns into ".._x" and names no other
    // directory.
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/')
            c = '_';
    return name.empty() ? String("attachment") : name;
}

// Writes `s` at the descriptor's position; the descriptor stays open.
bool WriteAll(int fd, const String& s)
{
    // The duplicate shares the file offset with `fd`, so after fclose the descriptor stands past
    // the written text and a later writer such as uuencode continues after it; fclose closes only
    // the duplicate.
    FILE* f = fdopen(dup(fd), "w");
    if (!f)
        return false;
    bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

bool SystemMailer::IsSafeAddress(const String& address)
{
    return !address.empty() && address[0] != '-' && !HasControl(address);
}

String SystemMailer::MakeNote(const OutgoingMail& mail)
{
    String note = "Subject: " + MailHeader::EncodeText(mail.GetSubject()) + "\n";
    String to = JoinRole(mail, MAILRCV_TO), cc = JoinRole(mail, MAILRCV_CC);
    if (!to.empty())
        note += "To: " + to + "\n";
    if (!cc.empty())
        note += "Cc: " + cc + "\n";
    note += "Date: " + MailHeader::FormatDate(mail.GetDate(), mail.GetTime()) + "\n";
    if (mail.IsReceiptRequested() && !mail.GetReplyAddress().empty())
        note += "Return-receipt-to: " + MailHeader::EncodeText(mail.GetReplyAddress()) + "\n";
    note += String(MAILER_NAME) + "\n";
    // Any byte of 0x80 or above marks the body as non-ASCII, which adds MIME headers declaring
    // UTF-8 in 8bit transfer; a pure ASCII body gets none.
    bool ascii = true;
    for (unsigned char c : mail.GetBody())
        ascii = ascii && c < 0x80;
    if (!ascii)
        note += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\n"
                "Content-Transfer-Encoding: 8bit\n";
    note += "\n" + mail.GetBody();
    // With attachments, a blank line separates the body from the first uuencode block appended
    // after it.
    if (mail.GetAttachCount() > 0)
        note += "\n\n";
    return note;
}

int SystemMailer::Run(const std::vector<String>& argv, int inFd, int outFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without an input descriptor the child reads /dev/null instead of this process's standard
    // input.
    if (inFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inFd, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    std::vector<char*> args;
    for (const String& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // A program name holding '/' is run from that path; a bare name such as "uuencode" is searched
    // for in PATH.
    int rc = argv[0].find('/') != String::npos
                 ? posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ)
                 : posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure gives -1.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SystemMailer::Result SystemMailer::Send(const OutgoingMail& mail)
{
    std::vector<String> recipients;
    // Receivers with role NONE are skipped; a single unsafe address refuses the whole mail before
    // any file is made.
    for (uint16_t i = 0; i < mail.GetReceiverCount(); ++i) {
        if (mail.GetReceiverRole(i) == MAILRCV_NONE)
            continue;
        if (!IsSafeAddress(mail.GetReceiverName(i)))
            return Result::REFUSED;
        recipients.push_back(mail.GetReceiverName(i));
    }
    if (recipients.empty())
        return Result::REFUSED;
    std::shared_ptr<MailTempFile> note;
    int fd = MailTempFolder::CreateFile("note*.txt", {}, note);
    if (fd < 0)
        return Result::FAILED;
    bool ok = WriteAll(fd, MakeNote(mail));
    for (uint16_t i = 0; ok && i < mail.GetAttachCount(); ++i) {
        String name = mail.GetAttachName(i);
        if (name.empty()) {
            String file = mail.GetAttachFile(i);
            // Without a display name the file's last path part is used: "/home/u/report.pdf" gives
            // "report.pdf", and a path with no '/' stays whole because npos + 1 wraps to 0.
            name = file.substr(file.rfind('/') + 1);
        }
        // Each uuencode writes to the note's descriptor after what is already there; a nonzero
        // exit ends the loop and fails the send.
        ok = Run({"uuencode", "--", mail.GetAttachFile(i), SafeName(name)}, -1, fd) == 0;
    }
    // The mailer reads the note from the descriptor's shared offset, so the file must be rewound
    // to its start first.
    if (!ok || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return Result::FAILED;
    }
    std::vector<String> argv{Env("MAILER", DEFAULT_MAILER)};
    for (String& a : SplitBlanks(Env("MAILER_ARGS", DEFAULT_MAILER_ARGS)))
        argv.push_back(std::move(a));
    argv.push_back("--");
    argv.insert(argv.end(), recipients.begin(), recipients.end());
    int status = Run(argv, fd, -1);
    close(fd);
    std::fprintf(stderr, "Executing %s with result %d\n", argv[0].c_str(), status);
    // Only exit status 0 counts as sent; the status is also logged to standard error.
    return status == 0 ? Result::SENT : Result::FAILED;
}

} // namespace qk
