// Pop3Dialogue: the POP3 side of the core mailer on one pinned connection:
// open (TLS by STLS when the server offers it), login, list, header (TOP n 0), message (RETR), delete and close
// (QUIT, where the server commits the deletions).
#pragma once

#include "platform/netkit/MailConnection.h"
#include "platform/netkit/MailOperation.h"

#include <string>
#include <string_view>

namespace qk::netkit {

class NetkitMessage;

class Pop3Dialogue {
public:
    static constexpr uint16_t DEFAULT_PORT = 110;
    // A message larger than this is refused rather than held.
    static constexpr size_t MAX_MESSAGE_SIZE = 256u * 1024 * 1024;

    Pop3Dialogue(CurlPump& pump, MailerSink& sink);

    // Runs one receiving operation (kinds RECV_*).
    void Run(const MailOperation& operation);
    // Drops the connection without any report.
    void Abort();
    [[nodiscard]] MailConnection& Connection() { return m_connection; }

private:
    enum class Step { IDLE, GREETING, CAPA, STLS, USER, PASS, LIST, TOP, RETR, DELE, QUIT };

    void OnConnected(bool ok, const std::string& why);
    void OnLine(std::string_view line);
    void OnStatus(bool ok, const std::string& text);
    void OnData();
    void OnFailed(const std::string& why);
    void OnSecured();
    void Command(Step step, const std::string& line, bool multiLine = false);
    void EndWith(int code, const std::string& text);
    // Forgets the reply being read (multi-line state and collected data).
    void ResetReply();

    MailerSink& m_sink;
    MailConnection m_connection;
    Step m_step = Step::IDLE;
    bool m_multiLine = false;
    bool m_inData = false;
    std::string m_data;
    uint64_t m_lastReport = 0;
    std::string m_password;
    std::string m_greeting;
    std::vector<INetCoreMailerListEntry>* m_list = nullptr;
    NetkitMessage* m_message = nullptr;
};

} // namespace qk::netkit
