// The core mailer's SMTP side against aiosmtpd on loopback
// (servers/smtp_server.py): replies step by step, refused recipients, Bcc
// kept out of the header, abort and deletion inside callbacks.
#include "LocalServer.h"
#include "MailerTestSupport.h"

#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace qk;
using namespace netkit_test;

namespace {

// Each test gets its own spool directory, a freshly started SMTP server on loopback and a mailer
// from the loaded session. Replies arrive asynchronously in m_rec, and the tests read them by
// index.
class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_netkit.IsLoaded());
        // The server gets its script, a "{port}" argument and the spool directory. Each mail it
        // accepts lands there as 1.eml, 2.eml and so on, for Spooled to read back.
        m_server = std::make_unique<LocalServer>(
            std::vector<std::string>{std::string(QK_TEST_SRC_DIR) + "/tests/servers/smtp_server.py",
                                     "{port}", m_spool.Path()});
        ASSERT_TRUE(m_server->IsRunning());
        m_address = "127.0.0.1:" + std::to_string(m_server->Port());
        m_mailer = m_netkit.Session().NewMailer();
        ASSERT_TRUE(m_mailer);
    }

    // All messages share the one body stream, which is handed over by pointer, so m_body must
    // outlive the send. Seek(0) rewinds it so the mailer reads the body from its start.
    std::unique_ptr<INetCoreMIMEMessage> Message(const std::string& to, const std::string& body)
    {
        auto msg = m_mailer->NewMessage();
        msg->SetFrom(String("Sender Name <sender@example.org>"));
        msg->SetTo(String(to));
        msg->SetSubject(String("Grüße from the test"));
        msg->SetContentType(String("text/plain; charset=utf-8"));
        m_body.Write(body.data(), body.size());
        m_body.Seek(0);
        msg->SetDocumentStream(&m_body);
        return msg;
    }

    void Open()
    {
        // The call only starts the open. The 220 greeting comes later through the recorder, and
        // clearing it lets each test count its own replies from 0.
        ASSERT_TRUE(m_mailer->OpenSendConnection(String(m_address), &Recorder::Callback, &m_rec));
        EXPECT_TRUE(m_rec.replies.empty()) << "no callback from inside the starting call";
        ASSERT_TRUE(m_rec.WaitFor(1));
        ASSERT_EQ(m_rec.replies[0].code, 220) << m_rec.replies[0].text;
        m_rec.replies.clear();
    }

    std::string Spooled(int n)
    {
        return qk::test::ReadFile(m_spool.Path() + "/" + std::to_string(n) + ".eml");
    }

    LoadedNetkit m_netkit;
    qk::test::TempDir m_spool;
    std::unique_ptr<LocalServer> m_server;
    std::string m_address;
    std::unique_ptr<INetCoreMailer> m_mailer;
    QkMemoryStream m_body;
    Recorder m_rec;
};

TEST_F(SmtpTest, SendsWithRefusedRecipientsAndKeepsBccOutOfTheHeader)
{
    Open();
    // The recipients are one address the server accepts and one it refuses. The body starts with a
    // dot, which has to travel dot-stuffed and come out restored.
    auto msg = Message("a@example.org, refuse1@example.org", ".leading dot\r\nline two\r\n");
    msg->SetCc(String("busy@example.org"));
    msg->SetBcc(String("hidden@example.org"));
    ASSERT_TRUE(m_mailer->SendMessage(*msg, &Recorder::Callback, &m_rec));
    // Nothing is reported from inside SendMessage. The replies that follow are the refusal naming
    // refuse1, a temporary 450 for the Cc address, then the final 250.
    EXPECT_TRUE(m_rec.replies.empty());
    ASSERT_TRUE(m_rec.WaitFor(3));
    EXPECT_EQ(m_rec.replies[0].code, 550);
    EXPECT_NE(m_rec.replies[0].text.find("refuse1@example.org"), std::string::npos);
    EXPECT_EQ(m_rec.replies[1].code, 450);
    EXPECT_EQ(m_rec.replies[2].code, 250);
    EXPECT_GT(m_mailer->GetTransferCount(), 0u);

    ASSERT_TRUE(m_mailer->CloseSendConnection(&Recorder::Callback, &m_rec));
    ASSERT_TRUE(m_rec.WaitFor(4));
    EXPECT_EQ(m_rec.replies[3].code, 221);

    const std::string mail = Spooled(1);
    // The envelope line lists only the accepted recipients. The Bcc address is there; the refused
    // and busy ones are not.
    EXPECT_NE(mail.find("X-Envelope: sender@example.org -> a@example.org,hidden@example.org"),
              std::string::npos)
        << mail;
    // The search starts past the first line, which is the envelope line. So the Bcc address must
    // appear nowhere in the headers or body the mailer sent.
    EXPECT_EQ(mail.find("hidden@example.org", mail.find("\r\n") + 2), std::string::npos)
        << "Bcc only in the envelope";
    EXPECT_NE(mail.find("\r\n.leading dot\r\n"), std::string::npos) << "dot-stuffing undone";
    EXPECT_NE(mail.find("Subject: =?"), std::string::npos) << "non-ASCII subject encoded";
}

TEST_F(SmtpTest, FailuresEndWithOneFinalNon2xxAndTheConnectionStaysUsable)
{
    Open();
    // Every recipient refused: the refusals, then 554 as the final reply.
    auto none = Message("refuse1@example.org, refuse2@example.org", "x\r\n");
    ASSERT_TRUE(m_mailer->SendMessage(*none, &Recorder::Callback, &m_rec));
    ASSERT_TRUE(m_rec.WaitFor(3));
    EXPECT_EQ(m_rec.replies[0].code, 550);
    EXPECT_EQ(m_rec.replies[1].code, 550);
    EXPECT_EQ(m_rec.replies[2].code, SMTP_NO_RECIPIENT);
    Recorder::Spin(200);
    EXPECT_EQ(m_rec.replies.size(), 3u) << "exactly one final callback";

    // Refused after the data; then a good mail on the same connection.
    m_rec.replies.clear();
    auto rejected = Message("reject@example.org", "y\r\n");
    ASSERT_TRUE(m_mailer->SendMessage(*rejected, &Recorder::Callback, &m_rec));
    auto good = Message("ok@example.org", "z\r\n");
    // This send is issued while the rejected one is still running, so it waits its turn. Replies
    // come in order: the 554 given after the data, then the good mail's 250.
    ASSERT_TRUE(m_mailer->SendMessage(*good, &Recorder::Callback, &m_rec)); // queued
    ASSERT_TRUE(m_rec.WaitFor(2));
    EXPECT_EQ(m_rec.replies[0].code, 554);
    EXPECT_EQ(m_rec.replies[1].code, 250);
    EXPECT_TRUE(std::filesystem::exists(m_spool.Path() + "/1.eml"));
    EXPECT_FALSE(std::filesystem::exists(m_spool.Path() + "/2.eml"));
}

TEST_F(SmtpTest, NoServerGivesOneFailureCallback)
{
    auto mailer = m_netkit.Session().NewMailer();
    // Nothing in the test listens on this port, so the open ends in a single INETMAIL_NO_REPLY
    // that carries a text.
    const std::string closed = "127.0.0.1:" + std::to_string(LocalServer::FreePort());
    ASSERT_TRUE(mailer->OpenSendConnection(String(closed), &Recorder::Callback, &m_rec));
    ASSERT_TRUE(m_rec.WaitFor(1));
    EXPECT_EQ(m_rec.replies[0].code, INETMAIL_NO_REPLY);
    EXPECT_TRUE(m_rec.replies[0].hadText);

    // A server text that is no host name never reaches a URL.
    for (const char* bad : {"host/path", "user@host", "h:99999", "h:1:2", "[::1", ""}) {
        m_rec.replies.clear();
        // The call may refuse a malformed address itself, or accept it and fail later through one
        // callback. Both pass, as long as an accepted one ends in INETMAIL_NO_REPLY.
        if (mailer->OpenSendConnection(String(bad), &Recorder::Callback, &m_rec)) {
            ASSERT_TRUE(m_rec.WaitFor(1)) << bad;
            EXPECT_EQ(m_rec.replies[0].code, INETMAIL_NO_REPLY) << bad;
        }
    }
    // This mailer has no connection, so sending is refused at once. Null callbacks are fine here
    // because none is expected.
    ASSERT_FALSE(mailer->SendMessage(*Message("a@example.org", "x"), nullptr, nullptr));
}

TEST_F(SmtpTest, AbortAndDeletionSilenceTheMailer)
{
    Open();
    // Aborted while the server sleeps over a recipient: nothing more comes.
    auto slow = Message("slow@example.org", "x\r\n");
    ASSERT_TRUE(m_mailer->SendMessage(*slow, &Recorder::Callback, &m_rec));
    // The pause lets the send reach the recipient the server sleeps over. The longer wait after
    // Abort outlasts that sleep, so any reply that leaked through would be recorded.
    Recorder::Spin(300);
    m_mailer->Abort();
    Recorder::Spin(3500);
    EXPECT_TRUE(m_rec.replies.empty());

    // Deleted from inside a callback, with more operations queued.
    ASSERT_TRUE(m_mailer->OpenSendConnection(String(m_address), &Recorder::Callback, &m_rec));
    ASSERT_TRUE(m_mailer->CloseSendConnection(&Recorder::Callback, &m_rec));
    // The first callback destroys the mailer from inside itself. The queued close must then stay
    // silent, leaving exactly one reply and a null m_mailer.
    m_rec.onNext = [this](INetCoreMailer*) { m_mailer.reset(); };
    ASSERT_TRUE(m_rec.WaitFor(1));
    Recorder::Spin(300);
    EXPECT_EQ(m_rec.replies.size(), 1u);
    EXPECT_FALSE(m_mailer);
}

} // namespace

namespace {

TEST_F(SmtpTest, ASilentServerTimesOutAfterTheSessionsSetting)
{
    // The session's time-out, shortened: the server sleeps 3 s over "slow".
    m_netkit.Session().SetTimeout(1000);
    // The time-out is set only around NewMailer and reset to 0 straight after. This mailer keeps
    // 1000, while mailers created later do not.
    m_mailer = m_netkit.Session().NewMailer();
    m_netkit.Session().SetTimeout(0);
    Open();
    auto slow = Message("slow@example.org", "x\r\n");
    ASSERT_TRUE(m_mailer->SendMessage(*slow, &Recorder::Callback, &m_rec));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_rec.WaitFor(1, 10));
    // Staying under 2900 ms shows the 1 s time-out ended the wait, not the server's 3 s reply. The
    // 3 s pause afterwards checks that the late reply brings no second callback.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
    EXPECT_EQ(m_rec.replies[0].code, INETMAIL_NO_REPLY);
    EXPECT_NE(m_rec.replies[0].text.find("time-out"), std::string::npos) << m_rec.replies[0].text;
    Recorder::Spin(3000);
    EXPECT_EQ(m_rec.replies.size(), 1u);
}

TEST_F(SmtpTest, MailGoesThroughTheSessionsSocksProxy)
{
    qk::test::TempDir dir("socks");
    const std::string log = dir.Path() + "/connections";
    LocalServer proxy(
        {std::string(QK_TEST_SRC_DIR) + "/tests/servers/socks_proxy.py", "{port}", log});
    ASSERT_TRUE(proxy.IsRunning());
    m_netkit.Session().SetSocksProxy(String("127.0.0.1"), proxy.Port());
    m_mailer = m_netkit.Session().NewMailer();
    m_netkit.Session().SetSocksProxy(String(), 0);
    Open();
    auto mail = Message("ok@example.org", "through the proxy\r\n");
    ASSERT_TRUE(m_mailer->SendMessage(*mail, &Recorder::Callback, &m_rec));
    ASSERT_TRUE(m_rec.WaitFor(1));
    EXPECT_EQ(m_rec.replies[0].code, 250) << m_rec.replies[0].text;
    EXPECT_NE(Spooled(1).find("through the proxy"), std::string::npos);
    // The proxy logs each target it connects to. A single line holding the server's address shows
    // the one connection went through it.
    EXPECT_EQ(qk::test::ReadFile(log), m_address + "\n");
}

} // namespace
