// The SMTP/POP3 driver against real servers on loopback: aiosmtpd (refusing
// and slow recipients) and dovecot's POP3 with a mailbox filled by
// dovecot-lda.
#include "mail/SmtpMailServer.h"
#include "mail/INetWrapper.h"
#include "mail/IncomingMail.h"
#include "mail/MailFolderManager.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/TaskStatusBar.h"
#include "mail/tests/PeerDump.h"
#include "platform/framework/ZfxCancelManager.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/tests/Dovecot.h"
#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <glib.h>

using namespace qk;
using netkit_test::LocalServer;
using qk::test::TempDir;
namespace fs = std::filesystem;

namespace {

// aiosmtpd on loopback: refusing, rejecting and slow receivers by name.
const std::string SMTP_SERVER =
    std::string(QK_TEST_SRC_DIR) + "/../../platform/netkit/tests/servers/smtp_server.py";

// dovecot's POP3 in the foreground: user "alice", password "secret".
using Pop3Server = netkit_test::Dovecot;

std::string Message(int n)
{
    return "From: Sender <sender@example.org>\nTo: alice@example.org\nSubject: mail " +
           std::to_string(n) + "\nMessage-ID: <" + std::to_string(n) +
           "@example.org>\nDate: Mon, 14 Dec 2026 10:20:30 +0000\n\nbody " + std::to_string(n) +
           "\n";
}

// What the host's local folder was asked: the subjects of the mails stored,
// and the other calls as "<call> <subject> <arguments>".
struct FolderLog {
    std::vector<std::string> stored;
    std::vector<std::string> calls;
    int moveAnswer = 1; // 0: the folder refuses to move a mail
};

class Folder : public MailFolderManager {
public:
    explicit Folder(FolderLog& log) : m_log(log) {}
    int AddMail(const Mail& mail, MailFolder) override
    {
        m_log.stored.push_back(mail.GetSubject());
        return 1;
    }
    int SetReadFlag(const Mail& mail, MailFolder folder, int read) override
    {
        m_log.calls.push_back("read " + mail.GetSubject() + " " + std::to_string(folder) + " " +
                              std::to_string(read));
        return 1;
    }
    int MoveMail(const Mail& mail, MailFolder from, MailFolder to) override
    {
        m_log.calls.push_back("move " + mail.GetSubject() + " " + std::to_string(from) + " " +
                              std::to_string(to));
        return m_log.moveAnswer;
    }

private:
    FolderLog& m_log;
};

// The host's status line: keeps every text shown, "" for a cleared line.
class StatusLine : public TaskStatusBar {
public:
    bool IsProgressMode() const override { return false; }
    void StartProgressMode(const String&) override {}
    void SetProgressValue(uint16_t) override {}
    void EndProgressMode() override {}
    void ShowStatusText(const String& text) override
    {
        texts.push_back(text);
        waiting.push_back(Application::IsWait());
    }
    std::vector<std::string> texts;
    std::vector<bool> waiting; // whether the application was in its wait state then
};

// The host's message boxes: kept with their kind, answered with OK.
class BoxSink : public InteractionSink {
public:
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.emplace_back(box.GetKind(), box.GetMessText());
        boxesInWait += Application::IsWait() ? 1 : 0;
        return RET_OK;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    std::vector<std::pair<MessBoxKind, std::string>> boxes;
    int boxesInWait = 0; // shown over the wait cursor
};

// A host that cancels every transfer through its cancel manager after a
// while, noting the titles it was offered.
struct CancellingHost {
    ZfxCancelManager manager;
    std::vector<std::string> titles;
    static gboolean Cancel(gpointer data)
    {
        auto* host = static_cast<CancellingHost*>(data);
        for (uint16_t n = 0; n < host->manager.GetCancellableCount(); ++n)
            host->titles.push_back(host->manager.GetCancellable(n)->GetTitle());
        host->manager.Cancel();
        return G_SOURCE_REMOVE;
    }
};

class SmtpMailServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system.SetMailInfoFunc([this](MailInfo* info) { *info = m_info; });
        m_system.SetTaskStatusBarFunc([this] { return &m_status; });
        m_session = INetSessionRef(m_wrapper.NewINetSession());
        ASSERT_TRUE(m_session);
        auto sink = std::make_unique<BoxSink>();
        m_boxes = &sink->boxes;
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));
    }
    void TearDown() override { InteractionSink::Set(nullptr); }
    std::unique_ptr<SmtpMailServer> NewServer(bool deleteAfterFetch = false)
    {
        MailInfoHeader header;
        header.driver = MAILDRIVER_SMTP;
        header.user = "alice";
        header.password = "secret";
        header.folderKey = "inbox";
        header.deleteAfterFetch = deleteAfterFetch;
        auto server = std::make_unique<SmtpMailServer>(m_system, m_session->NewMailer(), header);
        server->SetFolderManagerFactory(
            [this](const String&) { return std::make_unique<Folder>(m_folder); });
        return server;
    }
    // Delivers mails 1 to `count` to `pop3`; a server receiving from it.
    std::unique_ptr<SmtpMailServer> ReceivingFrom(Pop3Server& pop3, int count)
    {
        for (int n = 1; n <= count; ++n)
            EXPECT_TRUE(pop3.Deliver(Message(n)));
        m_info.recvServer = pop3.Address();
        return NewServer();
    }
    static OutgoingMail NewMail(const std::vector<std::string>& to)
    {
        OutgoingMail mail;
        mail.SetSubject("hello\r\nBcc: injected@example.org");
        mail.SetBody("line one\nline two\n");
        for (const std::string& r : to)
            mail.AddReceiver(r, MAILRCV_TO);
        return mail;
    }

    INetWrapper m_wrapper;
    INetSessionRef m_session;
    MailSystem m_system;
    MailInfo m_info;
    FolderLog m_folder;
    StatusLine m_status;
    std::vector<std::pair<MessBoxKind, std::string>>* m_boxes = nullptr;
    BoxSink* m_sink = nullptr;
};

using Box = std::pair<MessBoxKind, std::string>;

TEST_F(SmtpMailServerTest, SendsWithRefusedReceiversAndBccOnlyInTheEnvelope)
{
    TempDir spool;
    LocalServer smtp({SMTP_SERVER, "{port}", spool.Path()});
    ASSERT_TRUE(smtp.IsRunning());
    m_info.sender = "ann@example.org";
    m_info.sendServer = "127.0.0.1:" + std::to_string(smtp.Port());
    auto server = NewServer();

    TempDir files;
    files.Write("data.bin", std::string("\0\1\2attachment", 13));
    OutgoingMail mail = NewMail({"ok@example.org", "refuse1@example.org"});
    mail.AddReceiver("hidden@example.org", MAILRCV_BCC);
    mail.AttachFile(files.Path() + "/data.bin", "data.bin");
    EXPECT_EQ(server->Send(mail), MAILERR_OK);
    EXPECT_NE(server->GetRefusedReceivers().find("refuse1@example.org"), std::string::npos);
    EXPECT_EQ(*m_boxes, (std::vector<Box>{{MessBoxKind::Error, server->GetRefusedReceivers()}}))
        << "the refused receivers are shown";
    EXPECT_NE(server->GetReplyLog().find("ReplyCode = 550"), std::string::npos);
    const std::string sent = qk::test::ReadFile(spool.Path() + "/1.eml");
    EXPECT_NE(sent.find("-> ok@example.org,hidden@example.org"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("\nBcc:"), std::string::npos) << "a header was injected: " << sent;
    EXPECT_NE(sent.find("Content-Type: application/octet-stream"), std::string::npos) << sent;
    EXPECT_NE(sent.find("filename=data.bin"), std::string::npos);
    EXPECT_NE(sent.find("AAECYXR0YWNobWVudA=="), std::string::npos);
    EXPECT_EQ(m_status.texts, (std::vector<std::string>{
                                  "Sending \"hello  Bcc: injected@example.org\": 0 bytes", ""}));

    // A second send starts with empty texts.
    OutgoingMail plain = NewMail({"ok@example.org"});
    EXPECT_EQ(server->Send(plain), MAILERR_OK);
    EXPECT_EQ(server->GetRefusedReceivers(), "");
    EXPECT_EQ(server->GetReplyLog(), "");
    EXPECT_TRUE(fs::exists(spool.Path() + "/2.eml"));
    EXPECT_EQ(m_boxes->size(), 1u);

    // Every receiver refused: the mail is refused (9).
    OutgoingMail refused = NewMail({"refuse2@example.org"});
    EXPECT_EQ(server->Send(refused), MAILERR_CANCELLED);
    ASSERT_EQ(m_boxes->size(), 2u);
    EXPECT_NE(m_boxes->back().second.find("refuse2@example.org"), std::string::npos);
}

TEST_F(SmtpMailServerTest, NoServerTimeOutAndCancel)
{
    auto server = NewServer();
    OutgoingMail mail = NewMail({"ok@example.org"});
    EXPECT_EQ(server->Send(mail), MAILERR_CANCELLED) << "no sending server";
    EXPECT_EQ(*m_boxes,
              (std::vector<Box>{{MessBoxKind::Error, "Es wurde kein Servername angegeben"}}));

    TempDir spool;
    LocalServer smtp({SMTP_SERVER, "{port}", spool.Path()});
    ASSERT_TRUE(smtp.IsRunning());
    m_info.sendServer = "127.0.0.1:" + std::to_string(smtp.Port());
    server = NewServer();
    server->SetTimeLimits(1000, 1000);
    OutgoingMail slow = NewMail({"slow@example.org"});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server->Send(slow), MAILERR_FAILED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // The host cancels through its cancel manager, where the send is
    // offered as "TX!" while it waits.
    CancellingHost host;
    m_system.SetCancelManager(&host.manager);
    server = NewServer();
    g_timeout_add(300, &CancellingHost::Cancel, &host);
    OutgoingMail cancelled = NewMail({"slow@example.org"});
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(server->Send(cancelled), MAILERR_CANCELLED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(host.titles, std::vector<std::string>{"TX!"});
    EXPECT_EQ(host.manager.GetCancellableCount(), 0) << "removed after the wait";
    // The server still works after an abort.
    OutgoingMail after = NewMail({"ok@example.org"});
    EXPECT_EQ(server->Send(after), MAILERR_OK);
}

// A send runs in the application's wait state, which the status line's
// first text already sees, and leaves it however it ends: the line is
// cleared and a box is shown with a normal pointer.
TEST_F(SmtpMailServerTest, ASendLeavesTheWaitStateOnEveryWayOut)
{
    TempDir spool;
    LocalServer smtp({SMTP_SERVER, "{port}", spool.Path()});
    ASSERT_TRUE(smtp.IsRunning());
    const std::string live = "127.0.0.1:" + std::to_string(smtp.Port());
    CancellingHost host;
    m_system.SetCancelManager(&host.manager);
    struct Case {
        const char* way;
        std::string server;
        const char* to;
        bool cancel;
        int32_t answer;
        size_t boxes;
    };
    const Case cases[] = {
        {"sent", live, "ok@example.org", false, MAILERR_OK, 0},
        {"every receiver refused", live, "refuse1@example.org", false, MAILERR_CANCELLED, 1},
        {"rejected at DATA", live, "reject1@example.org", false, MAILERR_CANCELLED, 0},
        {"no server listening", "127.0.0.1:1", "ok@example.org", false, MAILERR_FAILED, 0},
        {"timed out", live, "slow@example.org", false, MAILERR_FAILED, 0},
        {"cancelled", live, "slow@example.org", true, MAILERR_CANCELLED, 0},
        {"no sending server", "", "ok@example.org", false, MAILERR_CANCELLED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        m_info.sendServer = c.server;
        auto server = NewServer();
        server->SetTimeLimits(1000, 1000);
        m_status = StatusLine();
        m_boxes->clear();
        if (c.cancel)
            g_timeout_add(300, &CancellingHost::Cancel, &host);
        OutgoingMail mail = NewMail({c.to});
        EXPECT_EQ(server->Send(mail), c.answer);
        EXPECT_FALSE(Application::IsWait());
        EXPECT_EQ(m_boxes->size(), c.boxes);
        EXPECT_EQ(m_sink->boxesInWait, 0);
        if (c.server.empty()) {
            EXPECT_TRUE(m_status.texts.empty()) << "nothing started";
            continue;
        }
        ASSERT_EQ(m_status.texts.size(), 2u);
        EXPECT_EQ(m_status.waiting, (std::vector<bool>{true, false}));
        EXPECT_EQ(m_status.texts.back(), "");
    }
    m_system.SetCancelManager(nullptr);
}

TEST_F(SmtpMailServerTest, FetchesOldestFirstStoresThenDeletes)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(pop3.Deliver(Message(n)));
    m_info.recvServer = pop3.Address();
    auto server = NewServer(true);
    MessageRefList list;
    server->LoadMailList(list, false);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_OK);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->mail->GetSubject(), "mail 1");
    EXPECT_EQ(list[2]->mail->GetSubject(), "mail 3");
    EXPECT_EQ(list[0]->mail->GetBody(), "body 1\r\n");
    EXPECT_EQ(m_folder.stored, (std::vector<std::string>{"mail 1", "mail 2", "mail 3"}));
    EXPECT_EQ(server->GetLastFetchedId(), "<3@example.org>");
    EXPECT_FALSE(server->IsConnected());
    EXPECT_NE(pop3.LogLines("del=3/3").find("retr=3/"), std::string::npos) << pop3.LogLines("del=");
    EXPECT_NE(pop3.LogLines("del=3/3").find("top=0/"), std::string::npos)
        << "with nothing fetched before, no header is read first";

    // The status line: connecting, each mail with its size (as listed) and
    // bytes so far, then arrived; fetching done, closing, cleared.
    const std::vector<std::string>& t = m_status.texts;
    ASSERT_GE(t.size(), 8u);
    EXPECT_EQ(t[0], "Connecting to the mail server...");
    EXPECT_EQ(t[1], "");
    const auto first = std::find_if(t.begin(), t.end(), [](const std::string& text) {
        return text.rfind("Receiving \"1\" (", 0) == 0; // named by its number: no header read
    });
    ASSERT_LE(first + 3, t.end());
    const std::string head = first->substr(0, first->rfind(": ") + 2); // up to the bytes
    const std::string size =
        head.substr(head.find('(') + 1, head.find(" bytes)") - head.find('(') - 1);
    EXPECT_GT(std::stoul(size), Message(1).size()) << *first;
    EXPECT_EQ(first[0], head + "0 bytes");
    EXPECT_EQ(first[1], head + size + " bytes") << "the whole message arrived";
    EXPECT_EQ(first[2], head + "arrived");
    EXPECT_EQ(std::vector<std::string>(t.end() - 3, t.end()),
              (std::vector<std::string>{"Mail fetched",
                                        "Closing the connection to the mail server...", ""}));

    // Deleted after QUIT: the next fetch finds only new mail.
    ASSERT_TRUE(pop3.Deliver(Message(4)));
    server->LoadMailList(list, true);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3]->mail->GetSubject(), "mail 4");
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& text) {
        return text.rfind("Receiving \"mail 4\" (", 0) == 0;
    })) << "after the header round, a mail is named by its subject";
}

// Charsets, raw 8-bit and encoded subjects, quoted display names, zone names
// and fields given twice, fetched from dovecot, beside python3 email's
// reading of the same messages.
TEST_F(SmtpMailServerTest, FieldsAndBodiesReadLikePythonEmail)
{
    TempDir corpus;
    const qk::test::ProgramResult made = qk::test::RunProgram(
        {"/usr/bin/python3", QK_TEST_SRC_DIR "/header_peer.py", "make", corpus.Path()});
    ASSERT_EQ(made.exitCode, 0) << made.error;
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    size_t count = 0;
    for (;; ++count) {
        char name[16];
        std::snprintf(name, sizeof name, "/%02zu.eml", count);
        if (!fs::exists(corpus.Path() + name))
            break;
        ASSERT_TRUE(pop3.Deliver(qk::test::ReadFile(corpus.Path() + name)));
    }
    m_info.recvServer = pop3.Address();
    auto server = NewServer();
    MessageRefList list;
    server->LoadMailList(list, false);
    ASSERT_EQ(list.size(), count);
    std::string dump;
    for (size_t i = 0; i < list.size(); ++i)
        dump += qk::test::PeerDump(int(i), *list[i]->mail);
    EXPECT_EQ(qk::test::PeerCheck(corpus.Path(), "pop3", dump), "");
}

// The host cancels a fetch through its cancel manager (its cancel button,
// looked at by a timer) while the second mail arrives: the first, stored
// already, is kept; nothing else is stored or deleted.
TEST_F(SmtpMailServerTest, AHostCancelsAFetchThroughItsCancelManager)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    std::string bigMail = Message(2);
    for (int n = 0; n < 100000; ++n)
        bigMail.append(76, 'x').append("\n");
    ASSERT_TRUE(pop3.Deliver(Message(1)));
    ASSERT_TRUE(pop3.Deliver(bigMail));
    m_info.recvServer = pop3.Address();
    struct Host {
        ZfxCancelManager cancels;
        const std::vector<std::string>* texts;
        std::vector<std::string> offered;
        static gboolean Look(gpointer data)
        {
            auto* host = static_cast<Host*>(data);
            const bool reading2 =
                !host->texts->empty() && host->texts->back().rfind("Receiving \"2\"", 0) == 0;
            if (reading2 && host->cancels.CanCancel() && host->offered.empty()) {
                host->offered.push_back(host->cancels.GetCancellable(0)->GetTitle());
                host->cancels.Cancel();
            }
            return G_SOURCE_CONTINUE;
        }
    } host{{}, &m_status.texts, {}};
    m_system.SetCancelManager(&host.cancels);
    auto server = NewServer(true);
    const guint timer = g_timeout_add(5, &Host::Look, &host);
    MessageRefList list;
    server->LoadMailList(list, false);
    g_source_remove(timer);
    EXPECT_EQ(host.offered, std::vector<std::string>{"TX!"});
    EXPECT_EQ(host.cancels.GetCancellableCount(), 0) << "none left after the waits";
    EXPECT_EQ(server->GetErrorCode(), MAILERR_CANCELLED);
    EXPECT_EQ(m_folder.stored, std::vector<std::string>{"mail 1"});
    EXPECT_EQ(server->GetLastFetchedId(), "<1@example.org>");
    server.reset();
    m_system.SetCancelManager(nullptr);
}

TEST_F(SmtpMailServerTest, ACancelOrADovecotKilledMidFetchLosesNothing)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    const std::string big(8 << 20, 'x');
    std::string bigMail = Message(2);
    for (size_t at = 0; at < big.size(); at += 76)
        bigMail.append(big, at, 76).append("\n");
    ASSERT_TRUE(pop3.Deliver(Message(1)));
    ASSERT_TRUE(pop3.Deliver(bigMail));
    ASSERT_TRUE(pop3.Deliver(Message(3)));
    m_info.recvServer = pop3.Address();
    auto server = NewServer(true);
    // True once mail 2 is being read and some of it (`started`) arrived.
    auto readingMail2 = [this](bool started) {
        const std::string& last = m_status.texts.empty() ? "" : m_status.texts.back();
        return (last.rfind("Receiving \"mail 2\"", 0) == 0 ||
                last.rfind("Receiving \"2\"", 0) == 0) &&
               (!started || last.find("): 0 bytes") == std::string::npos);
    };

    // Cancelled while mail 2 is read: mail 1 kept, nothing else.
    server->SetCancelQuery([&] { return readingMail2(false); });
    MessageRefList list;
    server->LoadMailList(list, false);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_CANCELLED);
    EXPECT_EQ(m_folder.stored, std::vector<std::string>{"mail 1"});
    EXPECT_EQ(server->GetLastFetchedId(), "<1@example.org>");

    // dovecot killed while mail 2 arrives: no part of it is kept.
    server->SetCancelQuery([&] {
        if (readingMail2(true) && pop3.IsRunning())
            pop3.Kill();
        return false;
    });
    server->LoadMailList(list, true);
    EXPECT_FALSE(pop3.IsRunning()) << "killed too late";
    EXPECT_EQ(server->GetErrorCode(), MAILERR_FAILED);
    EXPECT_EQ(m_folder.stored, std::vector<std::string>{"mail 1"});
    EXPECT_EQ(server->GetLastFetchedId(), "<1@example.org>");

    // Back again: the rest arrives whole, mail 1 is not fetched twice.
    server->SetCancelQuery(nullptr);
    ASSERT_TRUE(pop3.Restart());
    server->LoadMailList(list, true);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_OK) << pop3.LogLines("");
    EXPECT_EQ(m_folder.stored, (std::vector<std::string>{"mail 1", "mail 2", "mail 3"}));
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list[1]->mail->GetAttachCount(), 1u) << "a large single part is an attachment";
    EXPECT_GE(fs::file_size(std::string(list[1]->mail->GetAttachFile(0))), big.size());
    // Only the sessions that ended with QUIT deleted: 2 and 3 now.
    EXPECT_NE(pop3.LogLines("del=2/3").find("del=2/3"), std::string::npos) << pop3.LogLines("del=");
}

// A fetch cancelled while a large mail streams in leaves nothing behind that
// holds up the next one: with limits far below the minutes a stuck session
// would take, the next fetch gets the rest at once; each mail is stored
// once, and the cancelled session's deletion never took effect.
TEST_F(SmtpMailServerTest, TheFetchAfterACancelMidMailGetsTheRest)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    std::string bigMail = Message(2);
    for (int n = 0; n < 100000; ++n)
        bigMail.append(76, 'y').append("\n");
    for (const std::string& mail : {Message(1), bigMail, Message(3)})
        ASSERT_TRUE(pop3.Deliver(mail));
    m_info.recvServer = pop3.Address();
    auto server = NewServer(true);
    server->SetTimeLimits(15000, 15000);
    // Cancelled once some of mail 2 arrived, so the server is mid-reply.
    bool cancelled = false;
    server->SetCancelQuery([&] {
        const std::string& last = m_status.texts.empty() ? "" : m_status.texts.back();
        cancelled = cancelled || (last.rfind("Receiving \"2\"", 0) == 0 &&
                                  last.find("): 0 bytes") == std::string::npos);
        return cancelled;
    });
    MessageRefList list;
    server->LoadMailList(list, false);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_CANCELLED);
    EXPECT_EQ(m_folder.stored, std::vector<std::string>{"mail 1"});

    server->SetCancelQuery(nullptr);
    server->LoadMailList(list, true);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_OK) << pop3.LogLines("");
    EXPECT_EQ(m_folder.stored, (std::vector<std::string>{"mail 1", "mail 2", "mail 3"}));
    EXPECT_EQ(server->GetLastFetchedId(), "<3@example.org>");
    // The cancelled session committed nothing; the last one deleted 2 and 3.
    EXPECT_NE(pop3.LogLines("del=2/3").find("del=2/3"), std::string::npos) << pop3.LogLines("del=");
    server->LoadMailList(list, true);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_OK);
    EXPECT_EQ(m_folder.stored.size(), 3u) << "fetched twice";
}

TEST_F(SmtpMailServerTest, KeptMailIsNotFetchedTwiceAndLoginNeedsAUser)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(pop3.Deliver(Message(n)));
    m_info.recvServer = pop3.Address();
    auto server = NewServer(false);
    MessageRefList list;
    server->LoadMailList(list, false);
    ASSERT_EQ(list.size(), 2u);
    ASSERT_TRUE(pop3.Deliver(Message(3)));
    server->LoadMailList(list, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->mail->GetSubject(), "mail 3");
    EXPECT_EQ(m_folder.stored.size(), 3u);

    MailInfoHeader header;
    header.driver = MAILDRIVER_SMTP;
    SmtpMailServer nobody(m_system, m_session->NewMailer(), header);
    MessageRefList none;
    nobody.LoadMailList(none, false);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(nobody.IsConnected());
}

// A host's mail system makes driver 6 with the session its hook gives, under
// a wait cursor; the server logs in with the header's account and server.
TEST_F(SmtpMailServerTest, TheMailSystemMakesDriver6WithTheHostsSession)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    ASSERT_TRUE(pop3.Deliver(Message(1)));
    std::vector<bool> waitingWhenAsked;
    m_system.SetMailInfoFunc([&](MailInfo* info) {
        *info = m_info;
        waitingWhenAsked.push_back(Application::IsWait());
    });
    MailInfoHeader header;
    header.driver = MAILDRIVER_SMTP;
    header.user = "alice";
    header.password = "secret";
    header.folderKey = "inbox";
    header.recvServer = pop3.Address();
    EXPECT_FALSE(m_system.CreateServer(header)) << "no session hook";
    m_system.SetMailINetSessionFunc([] { return nullptr; });
    EXPECT_FALSE(m_system.CreateServer(header)) << "a hook without a session";
    EXPECT_TRUE(waitingWhenAsked.empty());

    m_system.SetMailINetSessionFunc([this] { return m_session.get(); });
    std::unique_ptr<MailServer> server = m_system.CreateServer(header);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->GetDriver(), MAILDRIVER_SMTP);
    EXPECT_EQ(server->GetFolderKey(), "inbox");
    EXPECT_EQ(waitingWhenAsked, std::vector<bool>{true}) << "made under a wait cursor";
    EXPECT_FALSE(Application::IsWait());
    server->SetFolderManagerFactory([this](const String& key) {
        return key == "inbox" ? std::make_unique<Folder>(m_folder) : nullptr;
    });
    ASSERT_EQ(server->GetMailCount(), 1);
    EXPECT_EQ(m_folder.stored, std::vector<std::string>{"mail 1"});
}

// A fetched mail read and removed by the host goes through the host's
// folder: marked read in folder 0, moved from 0 to 3 when removed; a folder
// that refuses the move, or none, keeps the entry.
TEST_F(SmtpMailServerTest, ReadAndRemovedMailsGoThroughTheHostsFolder)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    auto server = ReceivingFrom(pop3, 3);
    ASSERT_EQ(server->GetMailCount(), 3);
    std::shared_ptr<IncomingMail> first = server->GetMail(0, false, false);
    std::shared_ptr<IncomingMail> second = server->GetMail(1, false, false);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->IsRead());
    first->MarkAsRead();
    EXPECT_TRUE(first->IsRead());
    first->MarkAsRead(); // told once

    m_folder.moveAnswer = 0;
    EXPECT_EQ(second->Kill(), 1);
    EXPECT_EQ(server->GetMailCount(), 3);
    EXPECT_EQ(server->GetPos(*second), 1);
    EXPECT_FALSE(second->IsDeleted());
    m_folder.moveAnswer = 1;
    EXPECT_EQ(second->Kill(), 0);
    EXPECT_EQ(server->GetMailCount(), 2);
    EXPECT_TRUE(second->IsDeleted());
    EXPECT_EQ(server->GetPos(*second), MailServer::NOT_FOUND);
    EXPECT_EQ(m_folder.calls,
              (std::vector<std::string>{"read mail 1 0 1", "move mail 2 0 3", "move mail 2 0 3"}));

    // Without a folder: read all the same, never removed.
    server->SetFolderManagerFactory(nullptr);
    std::shared_ptr<IncomingMail> third = server->GetMail(1, false, false);
    third->MarkAsRead();
    EXPECT_TRUE(third->IsRead());
    EXPECT_EQ(third->Kill(), 1);
    EXPECT_EQ(server->GetMailCount(), 2);
    EXPECT_EQ(m_folder.calls.size(), 3u);
}

// One message read from the server by its number; then exactly the mails
// whose Message-Id is named are deleted there, which a fresh fetch shows.
TEST_F(SmtpMailServerTest, ReadsOneMessageAndDeletesTheNamedOnes)
{
    Pop3Server pop3;
    ASSERT_TRUE(pop3.IsRunning());
    auto server = ReceivingFrom(pop3, 4);
    MessageRef ref, ref2;
    ref.number = 2;
    ref.unread = ref2.unread = 0;
    OutgoingMail mail;
    server->LoadMailAttributes(&ref, &ref2, mail, false);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_OK);
    EXPECT_EQ(mail.GetSubject(), "mail 2");
    EXPECT_EQ(mail.GetBody(), "body 2\r\n");
    EXPECT_EQ(mail.GetMessageId(), "<2@example.org>");
    for (const MessageRef* r : {&ref, &ref2}) {
        EXPECT_EQ(r->id, "<2@example.org>");
        EXPECT_EQ(r->unread, 1u);
    }

    QkStringsDtor ids{"<2@example.org>", "<4@example.org>", "<9@example.org>"};
    EXPECT_EQ(server->DeleteFromServer(&ids), 1);
    MessageRefList left;
    NewServer()->LoadMailList(left, false);
    std::vector<std::string> subjects;
    for (const auto& entry : left)
        subjects.push_back(entry->mail->GetSubject());
    EXPECT_EQ(subjects, (std::vector<std::string>{"mail 1", "mail 3"}));
    QkStringsDtor none;
    EXPECT_EQ(server->DeleteFromServer(nullptr), 0);
    EXPECT_EQ(server->DeleteFromServer(&none), 1);
}

// No receiving server, and one that does not answer: an info box each (and
// no question about the password, which would not help).
TEST_F(SmtpMailServerTest, ReceivingWithoutAServerSaysSo)
{
    MessageRefList none;
    NewServer()->LoadMailList(none, false);
    m_info.recvServer = "127.0.0.1:1";
    NewServer()->LoadMailList(none, false);
    EXPECT_TRUE(none.empty());
    const std::string noServer = m_system.GetText(STR_MAIL_NO_RECV_SERVER);
    const std::string noConnection = m_system.GetText(STR_MAIL_NO_RECV_CONNECTION);
    EXPECT_FALSE(noServer.empty());
    EXPECT_FALSE(noConnection.empty());
    EXPECT_EQ(*m_boxes,
              (std::vector<Box>{{MessBoxKind::Info, noServer}, {MessBoxKind::Info, noConnection}}));
}

TEST_F(SmtpMailServerTest, AServerDroppedMidMessageLosesNothing)
{
    TempDir dir;
    LocalServer pop3(
        {std::string(QK_TEST_SRC_DIR) + "/cut_pop3.py", "{port}", dir.Path() + "/deletes"});
    ASSERT_TRUE(pop3.IsRunning());
    m_info.recvServer = "127.0.0.1:" + std::to_string(pop3.Port());
    auto server = NewServer(true);
    MessageRefList list;
    server->LoadMailList(list, false);
    EXPECT_EQ(server->GetErrorCode(), MAILERR_FAILED);
    EXPECT_TRUE(list.empty()) << "a cut message was taken";
    EXPECT_TRUE(m_folder.stored.empty());
    EXPECT_EQ(server->GetLastFetchedId(), "");
    EXPECT_FALSE(fs::exists(dir.Path() + "/deletes")) << "deleted on the server";
}

// A deletion the server refuses is no success: the named message is still
// there.
TEST_F(SmtpMailServerTest, ADeletionTheServerRefusesIsNoSuccess)
{
    TempDir dir;
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "accepted");
        std::vector<std::string> args{std::string(QK_TEST_SRC_DIR) + "/cut_pop3.py", "{port}",
                                      dir.Path() + "/deletes"};
        if (refuse)
            args.push_back("refuse-dele");
        LocalServer pop3(args);
        ASSERT_TRUE(pop3.IsRunning());
        m_info.recvServer = "127.0.0.1:" + std::to_string(pop3.Port());
        QkStringsDtor ids{"<cut@example.org>"};
        EXPECT_EQ(NewServer()->DeleteFromServer(&ids), refuse ? 0 : 1);
    }
    EXPECT_EQ(qk::test::ReadFile(dir.Path() + "/deletes"), "dele\ndele\n") << "asked both times";
}

} // namespace
