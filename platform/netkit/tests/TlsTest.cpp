// STARTTLS in the core mailer: aiosmtpd and dovecot offering it with a
// certificate from a test authority (servers/make_test_ca.sh) that only
// SSL_CERT_FILE makes trusted. Mail goes over TLS; a wrong host name or an
// untrusted certificate fails the open with the verifier's reason, before
// any login or mail is sent.
#include "Dovecot.h"
#include "LocalServer.h"
#include "MailerTestSupport.h"

#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace qk;
using namespace netkit_test;

namespace {

// Every test builds a fresh test authority and server certificate in m_certs with the script, and
// requires it to exit with 0. It then trusts that authority through SSL_CERT_FILE. TearDown
// removes the variable, so later tests in the process start with only the system's authorities.
class TlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_netkit.IsLoaded());
        ASSERT_EQ(LocalServer::RunToEnd(
                      {"/bin/sh", std::string(QK_TEST_SRC_DIR) + "/tests/servers/make_test_ca.sh",
                       m_certs.Path()},
                      "/dev/null", ""),
                  0);
        Trust(true);
    }

    void TearDown() override { unsetenv("SSL_CERT_FILE"); }

    // Whether the test authority is trusted (else only the system's are).
    void Trust(bool trusted)
    {
        // The variable is process-wide, and setenv's third argument 1 overwrites any earlier
        // value. This lets each case switch trust before its open.
        if (trusted)
            setenv("SSL_CERT_FILE", (m_certs.Path() + "/ca.pem").c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
    }

    // Runs `op` (which starts one operation) and answers its reply.
    template <typename Op> Reply Step(Op op)
    {
        const size_t before = m_rec.replies.size();
        EXPECT_TRUE(op());
        EXPECT_TRUE(m_rec.WaitFor(before + 1));
        return m_rec.replies.size() > before ? m_rec.replies[before] : Reply{-1, "", false};
    }

    LoadedNetkit m_netkit;
    qk::test::TempDir m_certs{"certs"};
    Recorder m_rec;
};

// A refused open names the certificate and why it was refused.
struct Refusal {
    const char* host;
    bool trusted;
    const char* reason;
};
// These are the two ways an open is refused. One is a trusted authority with a host name the
// certificate does not name; the other is the right name with an authority nobody trusts.
const Refusal REFUSALS[] = {
    {"127.0.0.1", true, "mismatch"},                    // the certificate names localhost
    {"localhost", false, "unable to get local issuer"}, // nobody trusts the test authority
};

TEST_F(TlsTest, SmtpSendsOverStartTlsAndRefusesUnverifiedServers)
{
    qk::test::TempDir spool("spool");
    // Given the certificate and key, the server offers STARTTLS.
    LocalServer server({std::string(QK_TEST_SRC_DIR) + "/tests/servers/smtp_server.py", "{port}",
                        spool.Path(), m_certs.Path() + "/server.pem",
                        m_certs.Path() + "/server.key"});
    ASSERT_TRUE(server.IsRunning());
    std::string port = ":";
    port += std::to_string(server.Port());

    // "localhost" matches the certificate and the authority is trusted, so this open succeeds with
    // the 220 greeting.
    auto mailer = m_netkit.Session().NewMailer();
    EXPECT_EQ(Step([&] {
                  return mailer->OpenSendConnection(String("localhost" + port), &Recorder::Callback,
                                                    &m_rec);
              }).code,
              220);
    QkMemoryStream body;
    // 10 is the byte length of "over TLS\r\n".
    body.Write("over TLS\r\n", 10);
    body.Seek(0);
    auto message = mailer->NewMessage();
    message->SetFrom(String("sender@example.org"));
    message->SetTo(String("a@example.org"));
    message->SetSubject(String("secure"));
    message->SetDocumentStream(&body);
    EXPECT_EQ(Step([&] { return mailer->SendMessage(*message, &Recorder::Callback, &m_rec); }).code,
              250);
    EXPECT_EQ(Step([&] { return mailer->CloseSendConnection(&Recorder::Callback, &m_rec); }).code,
              221);
    const std::string mail = qk::test::ReadFile(spool.Path() + "/1.eml");
    // The server marks mail received over TLS with this header line in the spool file.
    EXPECT_NE(mail.find("X-TLS: yes\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("over TLS"), std::string::npos);

    for (const Refusal& refusal : REFUSALS) {
        Trust(refusal.trusted);
        // A fresh mailer is made per case and opened after Trust has set the environment for it.
        auto other = m_netkit.Session().NewMailer();
        const Reply reply = Step([&] {
            return other->OpenSendConnection(String(std::string(refusal.host).append(port)),
                                             &Recorder::Callback, &m_rec);
        });
        EXPECT_EQ(reply.code, INETMAIL_NO_REPLY) << refusal.host;
        EXPECT_NE(reply.text.find("certificate"), std::string::npos) << reply.text;
        EXPECT_NE(reply.text.find(refusal.reason), std::string::npos) << reply.text;
        // After a refused open the mailer does not send. The message built by the first mailer is
        // reused here.
        EXPECT_FALSE(other->SendMessage(*message, nullptr, nullptr));
    }
}

TEST_F(TlsTest, Pop3LogsInOverStlsAndNeverSendsThePasswordToAnUnverifiedServer)
{
    Dovecot dovecot(m_certs.Path());
    ASSERT_TRUE(dovecot.IsRunning());
    ASSERT_TRUE(dovecot.Deliver("From: a@example.org\nSubject: one\nMessage-ID: <1@x>\n\nbody\n"));
    std::string port = ":";
    port += std::to_string(dovecot.Port());

    // For each refusal, the open fails with the verifier's reason. The login that follows fails
    // with INETMAIL_NO_REPLY, so the password has no connection to travel on.
    for (const Refusal& refusal : REFUSALS) {
        Trust(refusal.trusted);
        auto mailer = m_netkit.Session().NewMailer();
        const Reply reply = Step([&] {
            return mailer->OpenRecvConnection(String(std::string(refusal.host).append(port)),
                                              &Recorder::Callback, &m_rec);
        });
        EXPECT_EQ(reply.code, INETMAIL_NO_REPLY) << refusal.host;
        EXPECT_NE(reply.text.find(refusal.reason), std::string::npos) << reply.text;
        EXPECT_EQ(Step([&] {
                      return mailer->LoginRecvConnection(String("alice"), String("secret"),
                                                         &Recorder::Callback, &m_rec);
                  }).code,
                  INETMAIL_NO_REPLY);
    }

    Trust(true);
    auto mailer = m_netkit.Session().NewMailer();
    EXPECT_EQ(Step([&] {
                  return mailer->OpenRecvConnection(String("localhost" + port), &Recorder::Callback,
                                                    &m_rec);
              }).code,
              INETMAIL_OK);
    EXPECT_EQ(Step([&] {
                  return mailer->LoginRecvConnection(String("alice"), String("secret"),
                                                     &Recorder::Callback, &m_rec);
              }).code,
              INETMAIL_OK);
    QkMemoryStream stream;
    auto message = mailer->NewMessage();
    message->SetDocumentStream(&stream);
    // Message 1 is the one mail Deliver put in the mailbox. Its subject shows the mail was parsed
    // into the message.
    EXPECT_EQ(Step([&] {
                  return mailer->RetrieveMessage(1, *message, &Recorder::Callback, &m_rec);
              }).code,
              INETMAIL_OK);
    EXPECT_EQ(std::string(message->GetSubject()), "one");
    EXPECT_EQ(Step([&] { return mailer->CloseRecvConnection(&Recorder::Callback, &m_rec); }).code,
              INETMAIL_OK);

    // One login, over TLS; the refused opens never got as far as a login.
    const std::string log = dovecot.LogLines("retr=1/");
    EXPECT_NE(log.find("Login: user=<alice>"), std::string::npos) << log;
    EXPECT_NE(log.find(", TLS"), std::string::npos) << log;
    // find equal to rfind means the login line occurs exactly once; the check above has shown it
    // occurs at all.
    EXPECT_EQ(log.find("Login: user=<alice>"), log.rfind("Login: user=<alice>")) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos);
}

} // namespace
