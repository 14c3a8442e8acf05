// SmtpDialogue: the SMTP side of the core mailer: open (greeting, EHLO,
// STARTTLS when offered), send one message (envelope, data) and close, reply
// by reply.
#pragma once

#include "platform/netkit/MailConnection.h"
#include "platform/netkit/MailOperation.h"

#include <string>
#include <string_view>
#include <vector>

namespace qk::netkit {

class NetkitMessage;

class SmtpDialogue {
public:
    static constexpr uint16_t DEFAULT_PORT = 25;

    SmtpDialogue(CurlPump& pump, MailerSink& sink);

    void Open(const std::string& server);
    void Send(const NetkitMessage& message);
    void Close();
    // Drops the connection without any report.
    void Abort();
    [[nodiscard]] MailConnection& Connection() { return m_connection; }

private:
    enum class Step {
        IDLE,
        GREETING,
        EHLO,
        HELO,
        STARTTLS,
        SECURE_EHLO,
        MAIL,
        RCPT,
        DATA,
        BODY,
        RSET,
        QUIT
    };

    void OnConnected(bool ok, const std::string& why);
    void OnLine(std::string_view line);
    void OnReply(int code, const std::string& text);
    void OnFailed(const std::string& why);
    void OnSecured();
    void Command(Step step, const std::string& line);
    void NextRecipient();
    void EndWith(int code, const std::string& text);

    MailerSink& m_sink;
    MailConnection m_connection;
    Step m_step = Step::IDLE;
    std::string m_replyText;
    int m_greetingCode = 0;
    std::string m_greetingText;
    std::vector<std::string> m_recipients;
    size_t m_nextRecipient = 0;
    size_t m_accepted = 0;
    std::string m_body;
    uint64_t m_sent = 0;
    // The final result of a send given up after RSET.
    int m_endCode = 0;
    std::string m_endText;
};

} // namespace qk::netkit
