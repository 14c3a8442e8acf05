// The core mailer's POP3 side against dovecot on loopback (a configuration
// in a temp folder, mailbox filled by dovecot-lda; its logout line shows
// what QUIT committed), and against a server that dies mid-message.
#include "Dovecot.h"
#include "LocalServer.h"
#include "MailerTestSupport.h"

#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qk;
using namespace netkit_test;

namespace {

// Subject and Message-ID carry n, which the tests read back, e.g. n = 3 gives Subject "mail 3".
std::string Mail(int n, const std::string& body)
{
    return "From: Sender <sender@example.org>\nTo: alice@example.org\nSubject: mail " +
           std::to_string(n) + "\nMessage-ID: <" + std::to_string(n) +
           "@example.org>\nDate: Mon, 14 Dec 2026 10:20:30 +0000\n\n" + body;
}

// SetUp gives each test a freshly loaded library, session and mailer; m_netkit is declared before
// m_mailer, so the mailer is destroyed first and the library is unloaded after it.
class Pop3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_netkit.IsLoaded());
        m_mailer = m_netkit.Session().NewMailer();
        ASSERT_TRUE(m_mailer);
    }

    // Starts `op` and answers its single reply.
    template <typename Op> Reply Step(Op op)
    {
        // Checks the mailer's contract: the starting call answers true, sends no callback from
        // inside itself, and later gives one reply through the main loop; if none comes, a Reply
        // with code -1 is returned so the caller's check fails instead of reading past the end.
        const size_t before = m_rec.replies.size();
        EXPECT_TRUE(op());
        EXPECT_EQ(m_rec.replies.size(), before) << "no callback from inside the starting call";
        EXPECT_TRUE(m_rec.WaitFor(before + 1));
        return m_rec.replies.size() > before ? m_rec.replies[before] : Reply{-1, "", false};
    }

    Reply Open(const std::string& address)
    {
        return Step([&] {
            return m_mailer->OpenRecvConnection(String(address), &Recorder::Callback, &m_rec);
        });
    }

    Reply Login(const std::string& user, const std::string& password)
    {
        return Step([&] {
            return m_mailer->LoginRecvConnection(String(user), String(password),
                                                 &Recorder::Callback, &m_rec);
        });
    }

    LoadedNetkit m_netkit;
    std::unique_ptr<INetCoreMailer> m_mailer;
    Recorder m_rec;
};

TEST_F(Pop3Test, FetchesListsAndDeletesOnOnePinnedConnection)
{
    Dovecot dovecot;
    ASSERT_TRUE(dovecot.IsRunning());
    std::string big;
    // Every other line of the big body starts with '.', so the retrieval has to undo dot-stuffing,
    // and 3000 lines make it large enough to check the list size and transfer count against.
    for (int i = 0; i < 3000; ++i)
        big.append(i % 2 ? ".line " : "line ").append(std::to_string(i)).append("\n");
    ASSERT_TRUE(dovecot.Deliver(Mail(1, "first\n")));
    ASSERT_TRUE(dovecot.Deliver(Mail(2, big)));
    ASSERT_TRUE(dovecot.Deliver(Mail(3, "third\n")));

    EXPECT_EQ(Open(dovecot.Address()).code, INETMAIL_OK);
    const Reply refused = Login("alice", "wrong");
    EXPECT_EQ(refused.code, INETMAIL_ERR);
    EXPECT_EQ(refused.text.find("wrong"), std::string::npos) << "no password in texts";
    EXPECT_EQ(Login("alice", "secret").code, INETMAIL_OK);

    std::vector<INetCoreMailerListEntry> list;
    EXPECT_EQ(
        Step([&] { return m_mailer->GetMessageList(list, &Recorder::Callback, &m_rec); }).code,
        INETMAIL_OK);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].number, 3u);
    // The server's size for message 2 counts more than the body, so it must be larger.
    EXPECT_GT(list[1].size, big.size());

    auto header = m_mailer->NewMessage();
    EXPECT_EQ(Step([&] {
                  return m_mailer->RetrieveMessageHeader(3, *header, &Recorder::Callback, &m_rec);
              }).code,
              INETMAIL_OK);
    EXPECT_EQ(std::string(header->GetSubject()), "mail 3");
    EXPECT_EQ(std::string(header->GetMessageId()), "<3@example.org>");

    // The whole message, with progress reports on the way.
    Recorder progress;
    // Progress goes to a separate Recorder so it cannot add to the one reply Step counts in m_rec,
    // and it is unset again after the transfer.
    m_mailer->SetRecvTransferCallback(&Recorder::Callback, &progress);
    QkMemoryStream body;
    auto message = m_mailer->NewMessage();
    message->SetDocumentStream(&body);
    EXPECT_EQ(Step([&] {
                  return m_mailer->RetrieveMessage(2, *message, &Recorder::Callback, &m_rec);
              }).code,
              INETMAIL_OK);
    m_mailer->SetRecvTransferCallback(nullptr, nullptr);
    EXPECT_GE(progress.replies.size(), 2u);
    EXPECT_GE(m_mailer->GetTransferCount(), big.size());
    std::string got(static_cast<size_t>(body.GetSize()), '\0');
    body.Seek(0);
    got.resize(body.Read(got.data(), got.size()));
    EXPECT_EQ(got, big) << "dot-stuffing undone, nothing lost, local line ends";
    Date date;
    Time time;
    EXPECT_TRUE(message->GetDateTime(date, time));
    EXPECT_EQ(date.GetYear(), 2026);

    EXPECT_EQ(Step([&] { return m_mailer->DeleteMessage(1, &Recorder::Callback, &m_rec); }).code,
              INETMAIL_OK);
    // Only three messages were delivered, so number 9 is refused.
    EXPECT_EQ(Step([&] { return m_mailer->DeleteMessage(9, &Recorder::Callback, &m_rec); }).code,
              INETMAIL_ERR);
    EXPECT_EQ(Step([&] { return m_mailer->CloseRecvConnection(&Recorder::Callback, &m_rec); }).code,
              INETMAIL_OK);
    // QUIT committed the deletion on the same session that read the mail.
    const std::string log = dovecot.LogLines("del=1/");
    EXPECT_NE(log.find("retr=1/"), std::string::npos) << log;
    EXPECT_NE(log.find("del=1/3"), std::string::npos) << log;

    // A new session shows the deletion stuck: two of the three messages remain.
    EXPECT_EQ(Open(dovecot.Address()).code, INETMAIL_OK);
    EXPECT_EQ(Login("alice", "secret").code, INETMAIL_OK);
    Step([&] { return m_mailer->GetMessageList(list, &Recorder::Callback, &m_rec); });
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(Pop3Test, FailuresEndWithOneCallback)
{
    // Nothing listens; no connection yet; a user name that would add a command.
    const std::string closed = "127.0.0.1:" + std::to_string(LocalServer::FreePort());
    // The port was just released by FreePort and nothing listens on it, so Open reports no reply.
    EXPECT_EQ(Open(closed).code, INETMAIL_NO_REPLY);
    auto message = m_mailer->NewMessage();
    // Retrieving without a connection still fails through the callback rather than through the
    // starting call's return, since Step expects true.
    EXPECT_EQ(Step([&] {
                  return m_mailer->RetrieveMessage(1, *message, &Recorder::Callback, &m_rec);
              }).code,
              INETMAIL_NO_REPLY);

    const uint16_t port = LocalServer::FreePort();
    LocalServer dropping(
        "/usr/bin/python3",
        {std::string(QK_TEST_SRC_DIR) + "/tests/servers/dropping_pop3.py", "{port}"}, port);
    ASSERT_TRUE(dropping.IsRunning());
    const std::string address = "127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(Open(address).code, INETMAIL_OK);
    // The name with an embedded CR LF is refused, and a plain login afterwards on the same
    // connection still succeeds.
    EXPECT_EQ(Login("alice\r\nDELE 1", "x").code, INETMAIL_ERR);
    EXPECT_EQ(Login("alice", "x").code, INETMAIL_OK);

    // The server dies mid-message: one error callback, then silence.
    const Reply cut =
        Step([&] { return m_mailer->RetrieveMessage(1, *message, &Recorder::Callback, &m_rec); });
    EXPECT_EQ(cut.code, INETMAIL_NO_REPLY);
    Recorder::Spin(200);
    // Exactly six replies, one for each Step in this test: Open, Retrieve, Open, two Logins and
    // the cut Retrieve; a seventh would mean an extra callback after the error.
    EXPECT_EQ(m_rec.replies.size(), 6u);
}

} // namespace
