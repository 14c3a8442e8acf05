// SmtpDialogue: the SMTP client steps of the core mailer.
//
// Open reads the greeting and says EHLO (HELO when EHLO is refused); when
// the server offers STARTTLS, TLS starts and EHLO is said again over it; then
// the greeting is reported. A certificate that is not verified ends the open
// with no reply (0) and the reason. Send gives the envelope (MAIL, one RCPT per address),
// reports each refused recipient (450, 550, 553) on the way, and sends the
// data; a transaction given up midway is reset (RSET) so that the connection
// stays usable, and ends with the reply that stopped it, or 554 when no
// recipient was accepted. Close says QUIT. Every started step sequence ends
// with exactly one Finish, as its last act (the mailer checks that it has an
// operation to end).
//
// Invariants:
//  1. Only checked addresses (no blanks, controls or angle brackets) are
//     written into commands, so no text of a message can add a command.
#include "platform/netkit/SmtpDialogue.h"

#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <glib.h>

namespace qk::netkit {

namespace {

bool IsEnvelopeAddress(const std::string& address)
{
    if (address.empty() || address.size() > 254)
        return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>')
            return false;
    return true;
}

std::string LocalName()
{
    std::string name = g_get_host_name();
    for (char c : name)
        if (!(g_ascii_isalnum(c) || c == '.' || c == '-'))
            return "localhost";
    return name.empty() ? "localhost" : name;
}

// Whether an EHLO reply (its lines after the code) lists `keyword`.
bool Offers(const std::string& ehloText, const std::string& keyword)
{
    size_t start = 0;
    while (start <= ehloText.size()) {
        size_t end = ehloText.find('\n', start);
        if (end == std::string::npos)
            end = ehloText.size();
        const std::string line = ehloText.substr(start, end - start);
        const std::string word = line.substr(0, line.find(' '));
        if (g_ascii_strcasecmp(word.c_str(), keyword.c_str()) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Lines starting with '.' get another; the data ends with CRLF "." CRLF.
std::string DataBlock(const std::string& bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 64 + 8);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find('\n', start);
        const size_t stop = end == std::string::npos ? bytes.size() : end + 1;
        if (bytes[start] == '.')
            out += '.';
        out.append(bytes, start, stop - start);
        start = stop;
    }
    if (!out.empty() && out.back() != '\n')
        out += "\r\n";
    out += ".\r\n";
    return out;
}

} // namespace

SmtpDialogue::SmtpDialogue(CurlPump& pump, MailerSink& sink)
    : m_sink(sink),
      m_connection(pump, MailConnection::Events{
                             [this](bool ok, const std::string& why) { OnConnected(ok, why); },
                             [this](std::string_view line) { OnLine(line); },
                             [this](const std::string& why) { OnFailed(why); },
                             [this](uint64_t n) {
                                 if (m_step == Step::BODY) {
                                     m_sent += n;
                                     m_sink.Progress(m_sent);
                                 }
                             },
                             [this] { OnSecured(); }})
{
}

void SmtpDialogue::Open(const std::string& server)
{
    m_step = Step::GREETING;
    if (!m_connection.Connect(server, DEFAULT_PORT))
        EndWith(INETMAIL_NO_REPLY, "not a valid server name: " + server);
}

void SmtpDialogue::Send(const NetkitMessage& message)
{
    if (!m_connection.IsOpen()) {
        EndWith(INETMAIL_NO_REPLY, "not connected");
        return;
    }
    const std::string sender = message.EnvelopeSender();
    if (!sender.empty() && !IsEnvelopeAddress(sender)) {
        EndWith(501, "not a valid sender address: " + sender);
        return;
    }
    std::string bytes;
    if (!message.Build(bytes)) {
        EndWith(INETMAIL_NO_REPLY, "the message could not be built");
        return;
    }
    m_body = DataBlock(bytes);
    m_recipients = message.EnvelopeRecipients();
    m_nextRecipient = 0;
    m_accepted = 0;
    Command(Step::MAIL, "MAIL FROM:<" + sender + ">");
}

void SmtpDialogue::Close()
{
    if (!m_connection.IsOpen()) {
        EndWith(INETMAIL_NO_REPLY, "not connected");
        return;
    }
    Command(Step::QUIT, "QUIT");
}

void SmtpDialogue::Abort()
{
    m_connection.Close();
    m_step = Step::IDLE;
}

void SmtpDialogue::Command(Step step, const std::string& line)
{
    QK_ASSERT(std::none_of(line.begin(), line.end(),
                           [](unsigned char c) { return c < 0x20 || c == 0x7F; }),
              "SmtpDialogue::Command", "no text can add a command (1)");
    m_step = step;
    m_replyText.clear();
    m_connection.Send(line + "\r\n");
    m_connection.AwaitReply(true);
}

void SmtpDialogue::OnConnected(bool ok, const std::string& why)
{
    if (!ok) {
        EndWith(INETMAIL_NO_REPLY, "cannot connect: " + why);
        return;
    }
    m_replyText.clear();
    m_connection.AwaitReply(true);
}

void SmtpDialogue::OnLine(std::string_view line)
{
    const bool numeric = line.size() >= 3 && g_ascii_isdigit(line[0]) && g_ascii_isdigit(line[1]) &&
                         g_ascii_isdigit(line[2]) &&
                         (line.size() == 3 || line[3] == ' ' || line[3] == '-');
    if (!numeric || m_step == Step::IDLE) {
        const std::string why = "not an SMTP reply: " + std::string(line.substr(0, 80));
        m_connection.Close(); // the line is gone with the connection's buffer
        if (m_step != Step::IDLE)
            EndWith(INETMAIL_NO_REPLY, why);
        return;
    }
    if (!m_replyText.empty())
        m_replyText += '\n';
    if (line.size() > 4)
        m_replyText += line.substr(4);
    if (line.size() > 3 && line[3] == '-')
        return; // more lines of this reply follow
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    const std::string text = std::move(m_replyText);
    m_replyText.clear();
    OnReply(code, text);
}

void SmtpDialogue::OnReply(int code, const std::string& text)
{
    const bool ok = code / 100 == 2;
    switch (m_step) {
    case Step::GREETING:
        if (!ok) {
            m_connection.Close();
            EndWith(code, text);
            return;
        }
        m_greetingCode = code;
        m_greetingText = text;
        Command(Step::EHLO, "EHLO " + LocalName());
        return;
    case Step::EHLO:
        if (!ok) {
            Command(Step::HELO, "HELO " + LocalName());
            return;
        }
        if (!m_connection.IsSecure() && Offers(text, "STARTTLS")) {
            Command(Step::STARTTLS, "STARTTLS");
            return;
        }
        EndWith(m_greetingCode, m_greetingText);
        return;
    case Step::STARTTLS:
        if (code != 220) { // offered, then not given: go on as before
            EndWith(m_greetingCode, m_greetingText);
            return;
        }
        m_connection.StartTls(); // OnSecured or OnFailed follows
        return;

    case Step::HELO:
    case Step::SECURE_EHLO:
        if (!ok)
            m_connection.Close();
        EndWith(ok ? m_greetingCode : code, ok ? m_greetingText : text);
        return;
    case Step::MAIL:
        if (ok) {
            NextRecipient();
        } else {
            m_endCode = code;
            m_endText = text;
            Command(Step::RSET, "RSET");
        }
        return;
    case Step::RCPT:
        if (ok) {
            ++m_accepted;
        } else if (code == SMTP_RCPT_BUSY || code == SMTP_RCPT_UNKNOWN ||
                   code == SMTP_RCPT_BAD_NAME) {
            if (!m_sink.Notify(code, text))
                return;
        } else {
            m_endCode = code;
            m_endText = text;
            Command(Step::RSET, "RSET");
            return;
        }
        NextRecipient();
        return;
    case Step::DATA:
        if (code == 354) {
            m_step = Step::BODY;
            m_sent = 0;
            m_connection.Send(std::move(m_body));
            m_body.clear();
            m_connection.AwaitReply(true);
        } else {
            m_endCode = code;
            m_endText = text;
            Command(Step::RSET, "RSET");
        }
        return;
    case Step::BODY: EndWith(code, text); return;
    case Step::RSET: EndWith(m_endCode, m_endText); return;
    case Step::QUIT:
        m_connection.Close();
        EndWith(code, text);
        return;
    case Step::IDLE: return;
    }
}

void SmtpDialogue::NextRecipient()
{
    while (m_nextRecipient < m_recipients.size()) {
        const std::string& address = m_recipients[m_nextRecipient++];
        if (IsEnvelopeAddress(address)) {
            Command(Step::RCPT, "RCPT TO:<" + address + ">");
            return;
        }
        if (!m_sink.Notify(SMTP_RCPT_BAD_NAME, "not a valid address: " + address))
            return;
    }
    if (m_accepted == 0) {
        m_endCode = SMTP_NO_RECIPIENT;
        m_endText = "no recipient was accepted";
        Command(Step::RSET, "RSET");
        return;
    }
    Command(Step::DATA, "DATA");
}

void SmtpDialogue::OnSecured()
{
    if (m_step == Step::STARTTLS)
        Command(Step::SECURE_EHLO, "EHLO " + LocalName());
}

void SmtpDialogue::OnFailed(const std::string& why)
{
    if (m_step == Step::IDLE)
        return; // dropped between operations: the next one finds it closed
    EndWith(INETMAIL_NO_REPLY, why);
}

void SmtpDialogue::EndWith(int code, const std::string& text)
{
    m_step = Step::IDLE;
    m_body.clear();
    if (m_connection.IsOpen())
        m_connection.AwaitReply(false);
    m_sink.Finish(code, text); // the last act
}

} // namespace qk::netkit
