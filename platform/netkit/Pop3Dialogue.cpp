// Pop3Dialogue: the POP3 client steps of the core mailer.
//
// One connection serves every receiving operation from open to close, so
// message numbers stay valid and DELE takes effect at the QUIT of close.
// Status lines "+OK"/"-ERR" end an operation with INETMAIL_OK or
// INETMAIL_ERR and the server's text; multi-line answers (LIST, TOP, RETR)
// are collected up to the line ".", with dot-stuffing undone.
//
// Open asks for the server's capabilities (CAPA) after the greeting; when it
// lists STLS, TLS starts before open reports, so the login never goes in the
// clear to such a server, and a certificate that is not verified ends the
// open with no reply (0) and the reason.
//
// Every operation ends with exactly one Finish, as its last act (the mailer
// checks that it has an operation to end).
//
// Invariants:
//  1. User names and passwords with line breaks are refused before anything
//     is written, so no text can add a command; the password is never
//     logged or put into a reported text.
//  2. A message is never held beyond MAX_MESSAGE_SIZE bytes.
//  3. Nothing of a reply cut off by Abort (a cancel in the middle of a
//     message) outlives it: the next connection starts with its greeting.
#include "platform/netkit/Pop3Dialogue.h"

#include "platform/netkit/NetkitMessage.h"
#include "platform/tools/Assert.h"

#include <cstdlib>
#include <glib.h>

namespace qk::netkit {

namespace {

constexpr uint64_t PROGRESS_STEP = 16 * 1024;
constexpr unsigned long long RESERVE_LIMIT = 64ull * 1024 * 1024;

bool IsCommandText(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return !text.empty();
}

} // namespace

Pop3Dialogue::Pop3Dialogue(CurlPump& pump, MailerSink& sink)
    : m_sink(sink),
      m_connection(pump, MailConnection::Events{
                             [this](bool ok, const std::string& why) { OnConnected(ok, why); },
                             [this](std::string_view line) { OnLine(line); },
                             [this](const std::string& why) { OnFailed(why); }, nullptr,
                             [this] { OnSecured(); }})
{
}

void Pop3Dialogue::Run(const MailOperation& op)
{
    using Kind = MailOperation::Kind;
    if (op.kind == Kind::RECV_OPEN) {
        ResetReply();
        m_step = Step::GREETING;
        if (!m_connection.Connect(op.server, DEFAULT_PORT))
            EndWith(INETMAIL_NO_REPLY, "not a valid server name: " + op.server);
        return;
    }
    if (!m_connection.IsOpen()) {
        EndWith(INETMAIL_NO_REPLY, "not connected");
        return;
    }
    m_list = op.list;
    m_message = dynamic_cast<NetkitMessage*>(op.message);
    switch (op.kind) {
    case Kind::RECV_LOGIN:
        if (!IsCommandText(op.user) || !IsCommandText(op.password)) {
            EndWith(INETMAIL_ERR, "the user name or password holds characters POP3 can't carry");
            return;
        }
        m_password = op.password;
        Command(Step::USER, "USER " + op.user);
        return;
    case Kind::RECV_LIST: Command(Step::LIST, "LIST", true); return;
    case Kind::RECV_HEADER:
    case Kind::RECV_MESSAGE:
        if (!m_message) {
            EndWith(INETMAIL_ERR, "the message object is not this library's");
            return;
        }
        if (op.kind == Kind::RECV_HEADER)
            Command(Step::TOP, "TOP " + std::to_string(op.number) + " 0", true);
        else
            Command(Step::RETR, "RETR " + std::to_string(op.number), true);
        return;
    case Kind::RECV_DELETE: Command(Step::DELE, "DELE " + std::to_string(op.number)); return;
    case Kind::RECV_CLOSE: Command(Step::QUIT, "QUIT"); return;
    default: EndWith(INETMAIL_ERR, "not a receiving operation"); return;
    }
}

void Pop3Dialogue::Abort()
{
    m_connection.Close();
    m_step = Step::IDLE;
    m_password.clear();
    ResetReply(); // invariant 3
}

void Pop3Dialogue::ResetReply()
{
    m_multiLine = false;
    m_inData = false;
    std::string().swap(m_data); // a large message's room goes too
    m_lastReport = 0;
}

void Pop3Dialogue::Command(Step step, const std::string& line, bool multiLine)
{
    m_step = step;
    m_multiLine = multiLine;
    m_inData = false;
    m_data.clear();
    m_lastReport = 0;
    QK_ASSERT(line.find_first_of("\r\n") == std::string::npos, "Pop3Dialogue::Command",
              "no text can add a command (1)");
    m_connection.Send(line + "\r\n");
    m_connection.AwaitReply(true);
}

void Pop3Dialogue::OnConnected(bool ok, const std::string& why)
{
    QK_ASSERT(!m_inData && m_data.empty(), "Pop3Dialogue::OnConnected",
              "nothing of a reply cut off by Abort outlives it (3)");
    if (!ok) {
        EndWith(INETMAIL_NO_REPLY, "cannot connect: " + why);
        return;
    }
    m_connection.AwaitReply(true);
}

void Pop3Dialogue::OnLine(std::string_view line)
{
    if (m_step == Step::IDLE) {
        m_connection.Close(); // nothing was asked: a confused server
        return;
    }
    if (m_inData) {
        if (line == ".") {
            m_inData = false;
            OnData();
            return;
        }
        const bool stuffed = !line.empty() && line[0] == '.';
        if (m_data.size() + line.size() + 2 > MAX_MESSAGE_SIZE) {
            m_connection.Close();
            EndWith(INETMAIL_ERR, "the message is too large");
            return;
        }
        m_data.append(line, stuffed ? 1 : 0, std::string::npos);
        m_data += "\r\n";
        QK_ASSERT(m_data.size() <= MAX_MESSAGE_SIZE, "Pop3Dialogue::OnLine",
                  "a message is never held beyond MAX_MESSAGE_SIZE (2)");
        if (m_data.size() - m_lastReport >= PROGRESS_STEP) {
            m_lastReport = m_data.size();
            if (!m_sink.Progress(m_data.size()))
                return;
        }
        return;
    }
    if (line.rfind("+OK", 0) == 0)
        OnStatus(true, std::string(line.size() > 4 ? line.substr(4) : std::string_view()));
    else if (line.rfind("-ERR", 0) == 0)
        OnStatus(false, std::string(line.size() > 5 ? line.substr(5) : std::string_view()));
    else {
        const std::string why = "not a POP3 answer: " + std::string(line.substr(0, 80));
        m_connection.Close(); // the line is gone with the connection's buffer
        EndWith(INETMAIL_NO_REPLY, why);
    }
}

void Pop3Dialogue::OnStatus(bool ok, const std::string& text)
{
    if (!ok && (m_step == Step::CAPA || m_step == Step::STLS)) {
        EndWith(INETMAIL_OK, m_greeting); // no capabilities, or no TLS: go on as before
        return;
    }
    if (!ok) {
        if (m_step == Step::GREETING)
            m_connection.Close();
        m_password.clear();
        EndWith(INETMAIL_ERR, text);
        return;
    }
    switch (m_step) {
    case Step::GREETING:
        m_greeting = text;
        Command(Step::CAPA, "CAPA", true);
        return;
    case Step::STLS: m_connection.StartTls(); return; // OnSecured or OnFailed follows
    case Step::USER: {
        std::string password = std::move(m_password);
        m_password.clear();
        Command(Step::PASS, "PASS " + password);
        return;
    }
    case Step::QUIT:
        m_connection.Close();
        EndWith(INETMAIL_OK, text);
        return;
    default:
        if (m_multiLine) {
            if (m_step == Step::RETR) {
                // "+OK <octets> ...": room for the message at once (what the
                // server claims, within reason).
                const unsigned long long octets = std::strtoull(text.c_str(), nullptr, 10);
                m_data.reserve(
                    static_cast<size_t>(std::min<unsigned long long>(octets + 64, RESERVE_LIMIT)));
            }
            m_inData = true; // the answer's lines follow
            m_connection.AwaitReply(true);
            return;
        }
        EndWith(INETMAIL_OK, text);
        return;
    }
}

void Pop3Dialogue::OnData()
{
    switch (m_step) {
    case Step::LIST: {
        std::vector<INetCoreMailerListEntry> entries;
        size_t start = 0;
        while (start < m_data.size()) {
            const size_t end = m_data.find("\r\n", start);
            const std::string line = m_data.substr(start, end - start);
            start = end + 2;
            char* rest = nullptr;
            const unsigned long number = std::strtoul(line.c_str(), &rest, 10);
            const unsigned long size = std::strtoul(rest, nullptr, 10);
            if (rest != line.c_str() && number > 0 && number <= UINT32_MAX)
                entries.push_back(
                    {static_cast<uint32_t>(number),
                     static_cast<uint32_t>(std::min<unsigned long>(size, UINT32_MAX))});
        }
        if (m_list)
            *m_list = std::move(entries);
        EndWith(INETMAIL_OK, {});
        return;
    }
    case Step::CAPA: {
        bool offered = false;
        for (size_t start = 0; start < m_data.size() && !offered;) {
            const size_t end = m_data.find("\r\n", start);
            const std::string line = m_data.substr(start, end - start);
            offered = g_ascii_strcasecmp(line.substr(0, line.find(' ')).c_str(), "STLS") == 0;
            start = end + 2;
        }
        m_data.clear();
        if (offered && !m_connection.IsSecure())
            Command(Step::STLS, "STLS");
        else
            EndWith(INETMAIL_OK, m_greeting);
        return;
    }
    case Step::TOP:
    case Step::RETR: {
        const bool ok = m_message && m_message->Parse(m_data, m_step == Step::TOP);
        if (m_step == Step::RETR && !m_sink.Progress(m_data.size()))
            return;
        m_data.clear();
        EndWith(ok ? INETMAIL_OK : INETMAIL_ERR, ok ? std::string() : "not a mail message");
        return;
    }
    default: EndWith(INETMAIL_OK, {}); return;
    }
}

void Pop3Dialogue::OnSecured()
{
    if (m_step == Step::STLS)
        EndWith(INETMAIL_OK, m_greeting);
}

void Pop3Dialogue::OnFailed(const std::string& why)
{
    if (m_step == Step::IDLE)
        return;
    m_password.clear();
    EndWith(INETMAIL_NO_REPLY, why);
}

void Pop3Dialogue::EndWith(int code, const std::string& text)
{
    m_step = Step::IDLE;
    m_inData = false;
    if (m_connection.IsOpen())
        m_connection.AwaitReply(false);
    m_sink.Finish(code, text); // the last act
}

} // namespace qk::netkit
