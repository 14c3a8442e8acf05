// The UNIX driver: mailboxes delivered by formail, listed and read beside
// python3 mailbox; the mailbox rules on a small fixture; sending through
// msmtp's sendmail to aiosmtpd on loopback, with hostile receivers.
#include "mail/UnxMailServer.h"
#include "mail/IncomingMail.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/SystemMailer.h"
#include "mail/tests/PeerDump.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// environ is handed to posix_spawn, so the SMTP server child inherits this process's environment
// as it stands at spawn time.
extern char** environ;

namespace qk {
namespace {

// The Python peers and the SMTP server script are found relative to this compile-time source
// folder.
const std::string SRC = QK_TEST_SRC_DIR;

// Lowercase hex, two digits per byte with the high nibble first: byte 0x4A gives "4a". This keeps
// bodies with tabs, newlines or 8-bit bytes on one dump line.
std::string Hex(const std::string& bytes)
{
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += DIGITS[c >> 4];
        out += DIGITS[c & 15];
    }
    return out;
}

// Takes the text between the last '<' and the last '>' when '>' comes after '<', so "Ann <a@x>"
// gives "a@x". Any other text, a bare address included, comes back unchanged.
std::string AddressOf(const std::string& receiver)
{
    size_t lt = receiver.rfind('<'), gt = receiver.rfind('>');
    if (lt != std::string::npos && gt != std::string::npos && gt > lt)
        return receiver.substr(lt + 1, gt - lt - 1);
    return receiver;
}

// Joins the addresses of every receiver with the given role, in receiver order, separated by '|'.
// The result is empty when no receiver matches.
std::string Addresses(const Mail& m, MailReceiverRole role)
{
    std::string out;
    for (uint16_t i = 0; i < m.GetReceiverCount(); ++i)
        if (m.GetReceiverRole(i) == role) {
            if (!out.empty())
                out += '|';
            out += AddressOf(m.GetReceiverName(i));
        }
    return out;
}

// One line per mail, in mbox_peer.py's dump form.
std::string Dump(MailServer& server)
{
    std::string out;
    for (uint16_t i = 0; i < server.GetMailCount(); ++i) {
        auto m = server.GetMail(i, true, false);
        char date[32];
        // Zero-padded YYYYMMDD HHMMSS, so a month of 3 prints as "03". The result fits well inside
        // the 32-byte buffer.
        std::snprintf(date, sizeof date, "%04u%02u%02u %02u%02u%02u", m->GetDate().GetYear(),
                      m->GetDate().GetMonth(), m->GetDate().GetDay(), m->GetTime().GetHour(),
                      m->GetTime().GetMin(), m->GetTime().GetSec());
        // Tab-separated fields in this order: message id, subject, sender, To, Cc, date, hex body.
        out += m->GetMessageId() + "\t" + m->GetSubject() + "\t" + m->GetSender() + "\t" +
               Addresses(*m, MAILRCV_TO) + "\t" + Addresses(*m, MAILRCV_CC) + "\t" + date + "\t" +
               Hex(m->GetBody()) + "\n";
    }
    return out;
}

class UnxMail : public ::testing::Test {
protected:
    // MAIL is process-wide, so it is cleared to keep one test's mailbox from reaching the next.
    void TearDown() override { unsetenv("MAIL"); }
    std::unique_ptr<MailServer> Open(const std::string& mailbox)
    {
        // The UNIX driver finds its mailbox through MAIL, so MAIL must be set before CreateServer.
        // The final 1 replaces any earlier value.
        setenv("MAIL", mailbox.c_str(), 1);
        return m_system.CreateServer(MAILDRIVER_UNIX);
    }
    test::TempDir m_dir;
    MailSystem m_system;
};

TEST_F(UnxMail, ListsAndReadsLikePythonMailbox)
{
    std::string box = m_dir / "mbox";
    const std::string peer = SRC + "/mbox_peer.py";
    // The peer's "make" command writes the mailbox into the temp folder and prints its path.
    // Matching box + "\n" confirms the mailbox is where Open will look.
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", peer, "make", m_dir.Path()}).output,
              box + "\n");
    std::string expected = test::RunProgram({"/usr/bin/python3", peer, "dump", box}).output;
    // The fixture holds five mails, so the expected dump has five lines.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 5);
    auto server = Open(box);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->GetUser(), "");
    std::string ours = Dump(*server);
    std::istringstream a(ours), b(expected);
    // The loop is driven by the expected lines. A line our dump lacks reads as empty and fails the
    // comparison.
    for (std::string x, y; std::getline(b, y);) {
        std::getline(a, x);
        EXPECT_EQ(x, y);
    }
}

// Charsets, raw 8-bit and encoded subjects, quoted display names, zone names
// and fields given twice, in a mailbox python3 mailbox wrote, beside python3
// email's reading of the same messages.
TEST_F(UnxMail, FieldsAndBodiesReadLikePythonEmail)
{
    const test::ProgramResult made =
        test::RunProgram({"/usr/bin/python3", SRC + "/header_peer.py", "make", m_dir.Path()});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    auto server = Open(m_dir / "mbox");
    ASSERT_TRUE(server);
    // The generated mailbox holds many cases, so fewer than 31 mails means the fixture was not
    // fully written.
    ASSERT_GT(server->GetMailCount(), 30);
    std::string dump;
    for (uint16_t i = 0; i < server->GetMailCount(); ++i)
        dump += test::PeerDump(i, *server->GetMail(i, true, false));
    // The test passes only when PeerCheck answers with an empty string for the whole dump.
    EXPECT_EQ(test::PeerCheck(m_dir.Path(), "unix", dump), "");
}

TEST_F(UnxMail, MailboxRules)
{
    // This fixture covers several cases. The first mail has a lowercase "message-ID" header, a
    // folded header, a "From " line in the body with no blank line before it, and a Message-Id
    // line in the body. The second mail uses CRLF line ends.
    std::string box = m_dir.Write("box", "From a@x Tue Dec 15 10:00:00 2026\n"
                                         "Subject: one\n"
                                         "message-ID: <m1@x>\n"
                                         "X-Folded: a\n"
                                         "\tb\n"
                                         "\n"
                                         "body line\n"
                                         "From here, not a separator\n"
                                         "Message-Id: <in-body@x>\n"
                                         "\n"
                                         "From b@x Tue Dec 15 11:00:00 2026\r\n"
                                         "Subject: two\r\n"
                                         "\r\n"
                                         "crlf body\r\n");
    auto server = Open(box);
    ASSERT_TRUE(server);
    ASSERT_EQ(server->GetMailCount(), 2);
    auto first = server->GetMail(0, true, false);
    EXPECT_EQ(first->GetSubject(), "one");
    EXPECT_EQ(first->GetMessageId(), "<m1@x>");
    // The body keeps the in-body From and Message-Id lines. The blank line before the next
    // separator is not part of the body.
    EXPECT_EQ(first->GetBody(), "body line\nFrom here, not a separator\nMessage-Id: <in-body@x>\n");
    auto second = server->GetMail(1, true, false);
    EXPECT_EQ(second->GetSubject(), "two");
    // A mail without a Message-ID header gives an empty id.
    EXPECT_EQ(second->GetMessageId(), "");
    EXPECT_EQ(second->GetBody(), "crlf body\n");

    // The mailbox changes under the list: a mail no longer where it was
    // stays empty until the list is loaded again.
    test::WriteFile(box, "From c@x Tue Dec 15 12:00:00 2026\nSubject: new\n\n");
    // The list still counts two mails, but the file now holds one. Index 1 is therefore in range
    // yet reads nothing.
    EXPECT_EQ(server->GetMail(1, true, false)->GetSubject(), "");
    EXPECT_EQ(second->GetSubject(), "two"); // the host's mail is untouched
    // After the reload, the count follows the file as it now is.
    server->UpdateMailList(false);
    ASSERT_EQ(server->GetMailCount(), 1);
    EXPECT_EQ(server->GetMail(0, true, false)->GetSubject(), "new");
}

TEST_F(UnxMail, UnreadableMailboxesCreateNoServer)
{
    EXPECT_FALSE(Open(m_dir.Path()));            // a folder
    EXPECT_FALSE(Open(m_dir / "missing"));       // no file
    EXPECT_TRUE(Open(m_dir.Write("empty", ""))); // an empty mailbox is fine
    unsetenv("MAIL");
    String user, mailbox;
    bool a = false, b = false, c = true;
    // The call fills its out-parameters. With MAIL unset, the mailbox must lie under /var/mail/
    // with a non-empty name after that prefix. The last flag starts true and must come back false.
    GetUnixMailDefaults(user, a, mailbox, b, c);
    EXPECT_EQ(user, "");
    EXPECT_NE(mailbox, "/var/mail/");
    EXPECT_EQ(mailbox.rfind("/var/mail/", 0), 0u);
    EXPECT_FALSE(c);
}

// aiosmtpd on a free loopback port, stopped by its pid.
class SmtpServer {
public:
    explicit SmtpServer(const std::string& spool)
    {
        // Binding port 0 lets the kernel choose a free port, and getsockname reads it back. The
        // socket is then closed so the script can bind that port.
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        close(s);
        std::string script = SRC + "/../../platform/netkit/tests/servers/smtp_server.py";
        std::string port = std::to_string(m_port);
        const char* argv[] = {"/usr/bin/python3", script.c_str(), port.c_str(), spool.c_str(),
                              nullptr};
        posix_spawn(&m_pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ);
        // Polls up to 100 times at 100 ms, about ten seconds in all. The constructor returns
        // either way, so callers check Ready themselves.
        for (int i = 0; i < 100 && !Ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~SmtpServer()
    {
        if (m_pid > 0) {
            // SIGTERM followed by waitpid reaps the child. In UnxSend, m_smtp is destroyed before
            // the base's temp folder, so the server stops before its spool goes away.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Ready() const
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(m_port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Each probe opens a fresh socket. A successful connect means the server is listening.
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(s);
        return ok;
    }
    uint16_t Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    uint16_t m_port = 0;
};

class UnxSend : public UnxMail {
protected:
    void SetUp() override
    {
        // The server stores each received message in this folder as a numbered .eml file, which
        // Spool reads back.
        std::filesystem::create_directory(m_dir / "spool");
        m_smtp = std::make_unique<SmtpServer>(m_dir / "spool");
        ASSERT_TRUE(m_smtp->Ready());
        std::string rc = m_dir.Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                                    std::to_string(m_smtp->Port()) +
                                                    "\nfrom me@example.org\nauth off\ntls off\n");
        std::filesystem::permissions(rc, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
        // The driver sends through MAILER with MAILER_ARGS. Here sendmail is given the rc file
        // with -C, so it delivers to the loopback server.
        setenv("MAILER", "/usr/sbin/sendmail", 1);
        setenv("MAILER_ARGS", ("-C " + rc + " -oi -oem").c_str(), 1);
        // Each sending test opens the driver on an empty mailbox.
        m_server = Open(m_dir.Write("mbox", ""));
        ASSERT_TRUE(m_server);
    }
    void TearDown() override
    {
        unsetenv("MAILER");
        unsetenv("MAILER_ARGS");
        UnxMail::TearDown();
    }
    std::vector<std::string> Spool() const
    {
        std::vector<std::string> out;
        // Counts up from 1.eml and stops at the first missing number, so only an unbroken run of
        // files is collected.
        for (int i = 1; std::filesystem::exists(m_dir / ("spool/" + std::to_string(i) + ".eml"));
             ++i)
            out.push_back(test::ReadFile(m_dir / ("spool/" + std::to_string(i) + ".eml")));
        return out;
    }
    std::unique_ptr<SmtpServer> m_smtp;
    std::unique_ptr<MailServer> m_server;
};

TEST_F(UnxSend, EnvelopeHeadersAndAttachments)
{
    std::string binary;
    // char(i * 7) wraps through the byte values, giving 3000 bytes that are not text.
    for (int i = 0; i < 3000; ++i)
        binary += char(i * 7);
    std::string file = m_dir.Write("data.bin", binary);
    std::string text = m_dir.Write("notes.txt", "plain text\n");
    OutgoingMail m;
    // The CRLF in the subject must not start a new header. The check below expects CR and LF each
    // turned into a space.
    m.SetSubject("Report\r\nBcc: injected@example.org");
    m.SetBody("Hello,\nthe files.\n");
    m.AddReceiver("to@example.org", MAILRCV_TO);
    m.AddReceiver("cc@example.org", MAILRCV_CC);
    m.AddReceiver("hidden@example.org", MAILRCV_BCC);
    m.AddReceiver("shown@example.org", MAILRCV_NONE);
    m.AttachFile(file, "data.bin");
    m.AttachFile(text, "");
    ASSERT_EQ(m_server->Send(m), MAILERR_OK);
    EXPECT_TRUE(m.IsSent());
    std::vector<std::string> spool = Spool();
    ASSERT_EQ(spool.size(), 1u);
    const std::string& eml = spool[0];
    // The spool file's first line lists the envelope recipients after "->": TO, CC and BCC in that
    // order, comma-joined, with the MAILRCV_NONE receiver left out.
    EXPECT_NE(eml.find("-> to@example.org,cc@example.org,hidden@example.org\r\n"),
              std::string::npos);
    // The search starts after the first line, so the BCC address may appear only in the envelope
    // and never in the headers or body.
    EXPECT_EQ(eml.find("hidden@example.org", eml.find('\n')), std::string::npos);
    EXPECT_EQ(eml.find("\nBcc"), std::string::npos);
    EXPECT_NE(eml.find("Subject: Report  Bcc: injected@example.org\r\n"), std::string::npos);
    EXPECT_NE(eml.find("To: to@example.org\r\n"), std::string::npos);
    EXPECT_NE(eml.find("Cc: cc@example.org\r\n"), std::string::npos);
    // The Date line is RFC 5322: python3 email reads back the mail's time.
    size_t date = eml.find("\r\nDate: ");
    ASSERT_NE(date, std::string::npos);
    // The value runs from just after "\r\nDate: " (8 characters) up to the next CR.
    std::string value = eml.substr(date + 8, eml.find('\r', date + 2) - date - 8);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%04u%02u%02u %02u%02u%02u\n", m.GetDate().GetYear(),
                  m.GetDate().GetMonth(), m.GetDate().GetDay(), m.GetTime().GetHour(),
                  m.GetTime().GetMin(), m.GetTime().GetSec());
    // Python parses the Date value, converts it to local time and prints it in the same format.
    // print's newline matches the "\n" in expected.
    EXPECT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                                "import email.utils, sys; print(email.utils.parsedate_to_datetime("
                                "sys.argv[1]).astimezone().strftime(\"%Y%m%d %H%M%S\"))",
                                value})
                  .output,
              expected);

    // uudecode restores each attachment byte for byte (it decodes the first
    // "begin" of its input, so each one goes alone).
    std::string plain = eml;
    // CRs are removed so that uudecode sees LF-ended lines.
    std::erase(plain, '\r');
    std::string out = m_dir / "out";
    std::filesystem::create_directory(out);
    int files = 0;
    for (size_t at = plain.find("\nbegin "); at != std::string::npos;
         at = plain.find("\nbegin ", at + 1)) {
        // Each part runs from one "begin" line to the end of the mail, so it may also hold later
        // attachments. uudecode takes only the first.
        std::string part = m_dir.Write("part" + std::to_string(++files), plain.substr(at + 1));
        const test::ProgramResult run =
            test::RunProgram({"uudecode", part}, std::nullopt, {.folder = out, .env = {}});
        ASSERT_EQ(run.exitCode, 0) << run.error;
    }
    EXPECT_EQ(files, 2);
    EXPECT_EQ(test::ReadFile(out + "/data.bin"), binary);
    // The second attachment was given an empty name and is expected under its file's own name,
    // notes.txt.
    EXPECT_EQ(test::ReadFile(out + "/notes.txt"), "plain text\n");
}

TEST_F(UnxSend, HostileReceiversRunNothing)
{
    std::string canary = m_dir / "canary";
    // Each receiver carries shell syntax that would create the canary file if a shell ran it.
    const std::string hostile[] = {
        "$(touch " + canary + ")@example.org",
        "`touch " + canary + "`@example.org",
        "'; touch " + canary + "; '@example.org",
        "\"x\"; touch " + canary + "@example.org",
    };
    for (const std::string& r : hostile) {
        OutgoingMail m;
        m.SetSubject("x");
        m.AddReceiver(r, MAILRCV_TO);
        // Send results are not checked here; only the canary's absence at the end matters.
        m_server->Send(m);
    }
    // A receiver starting with '-' would read as a mailer option, and one with a newline would add
    // a header. Each such send must fail as a whole, even though a valid TO is present.
    for (const std::string r : {"-oQ/tmp", "-C/etc/passwd", "a@example.org\nBcc: b@example.org"}) {
        OutgoingMail m;
        m.AddReceiver("ok@example.org", MAILRCV_TO);
        m.AddReceiver(r, MAILRCV_CC);
        EXPECT_EQ(m_server->Send(m), MAILERR_FAILED) << r;
    }
    OutgoingMail evilFile;
    evilFile.AddReceiver("ok@example.org", MAILRCV_TO);
    // Both the file path and the attachment name carry shell syntax. The name also holds a newline
    // followed by a forged begin line.
    evilFile.AttachFile("-x; touch " + canary, "$(touch " + canary + ")\nbegin 644 evil");
    m_server->Send(evilFile);
    EXPECT_FALSE(std::filesystem::exists(canary));
    // No spooled mail may contain a line starting with the forged begin line.
    for (const std::string& eml : Spool())
        EXPECT_EQ(eml.find("\nbegin 644 evil"), std::string::npos);
}

TEST_F(UnxSend, MailerStatusAndDefaults)
{
    OutgoingMail m;
    m.AddReceiver("a@example.org", MAILRCV_TO);
    // /bin/false exits non-zero, which Send reports as MAILERR_FAILED. A program that does not
    // exist fails the same way.
    setenv("MAILER", "/bin/false", 1);
    EXPECT_EQ(m_server->Send(m), MAILERR_FAILED);
    setenv("MAILER", (m_dir / "no-such-mailer").c_str(), 1);
    EXPECT_EQ(m_server->Send(m), MAILERR_FAILED);

    // MAILER set, MAILER_ARGS unset: the program gets "-oi -oem", "--" and
    // the recipients as separate words, the note on its standard input.
    std::string record = m_dir / "argv";
    // The script writes each argument in brackets, one per line, to the argv file, and copies its
    // standard input to argv.in.
    std::string mailer = m_dir.Write("mailer.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; "
                                                  "done > " +
                                                      record + "\ncat > " + record + ".in\n");
    std::filesystem::permissions(mailer, std::filesystem::perms::owner_all);
    setenv("MAILER", mailer.c_str(), 1);
    unsetenv("MAILER_ARGS");
    // The space stays inside one argument: the script records the whole address as a single
    // bracketed word.
    m.AddReceiver("b c@example.org", MAILRCV_BCC);
    m.SetSubject("Grüße");
    EXPECT_EQ(m_server->Send(m), MAILERR_OK);
    EXPECT_EQ(test::ReadFile(record), "[-oi]\n[-oem]\n[--]\n[a@example.org]\n[b c@example.org]\n");
    std::string note = test::ReadFile(record + ".in");
    // A non-ASCII subject goes out as a base64 encoded word. The headers begin with Subject, To
    // and Date in that order, with bare LF line ends, and the BCC address appears in no header.
    EXPECT_EQ(note.rfind("Subject: =?UTF-8?B?R3LDvMOfZQ==?=\nTo: a@example.org\nDate: ", 0), 0u);
    EXPECT_NE(note.find("\nX-Mailer: "), std::string::npos);

    // Nothing to send: only receivers that are not recipients.
    OutgoingMail shown;
    shown.AddReceiver("x@example.org", MAILRCV_NONE);
    // Receivers that are not recipients leave nothing to send. Send still answers MAILERR_OK but
    // does not mark the mail as sent.
    EXPECT_EQ(m_server->Send(shown), MAILERR_OK);
    EXPECT_FALSE(shown.IsSent());
}

} // namespace
} // namespace qk
