// The server base (list, mails handed out, navigation, progress, local
// folders), its tables, and the mail system's driver registry.
#include "mail/MailServer.h"
#include "mail/INetWrapper.h"
#include "mail/IncomingMail.h"
#include "mail/MailFolderManager.h"
#include "mail/MailIniManager_Impl.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/TaskStatusBar.h"
#include "platform/netkit/INetSession.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/testing/RunSelf.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace qk {
namespace {

// A driver over a fixed list of subjects.
class ListServer : public MailServer {
public:
    // The constructor marks the stub as logged in and as a UNIX driver, so it needs no real login.
    ListServer(const MailSystem& system, std::vector<String> subjects)
        : MailServer(system), m_subjects(std::move(subjects))
    {
        m_loggedIn = 1;
        m_driver = MAILDRIVER_UNIX;
    }
    // Entries are numbered by their index and carry no mail yet. ClearList drops the previous list
    // first, and LoadLocalMails then adds the mails of the local folder, if one is set.
    void LoadMailList(MessageRefList& list, bool) override
    {
        ClearList();
        for (size_t i = 0; i < m_subjects.size(); ++i) {
            auto e = std::make_unique<MessageRef>();
            e->number = uint32_t(i);
            list.push_back(std::move(e));
        }
        LoadLocalMails();
    }
    // Each call sets the subject chosen by the entry's number and is counted, so the test can tell
    // when a mail is actually built.
    void LoadMailAttributes(MessageRef* ref, MessageRef*, OutgoingMail& mail, bool) override
    {
        mail.SetSubject(m_subjects[ref->number]);
        ++loads;
    }
    using MailServer::SetProgress;
    int loads = 0;

private:
    std::vector<String> m_subjects;
};

TEST(MailServer, MailsAreMadeOnDemandAndStayValidForTheHost)
{
    MailSystem system;
    ListServer server(system, {"one", "two", "three"});
    // Counting the list builds no mail, since no load has happened yet.
    EXPECT_EQ(server.GetMailCount(), 3);
    EXPECT_EQ(server.loads, 0);
    // With the third argument true, index 0 returns the last mail, "three".
    auto last = server.GetMail(0, false, true);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetSubject(), "three");
    EXPECT_EQ(last->GetLocalName(), "SRV##5");
    // An index past the end gives no mail. Asking again for index 2 returns the same object, so
    // each mail is built once.
    EXPECT_FALSE(server.GetMail(3, false, false));
    EXPECT_EQ(server.GetMail(2, false, false), last); // made once

    auto first = server.GetMail(0, false, false);
    EXPECT_FALSE(first->IsRead());
    first->MarkAsRead();
    EXPECT_TRUE(first->IsRead());
    // NextMail and PrevMail step by list position. PrevMail of the first mail and HasNextMail of
    // the last one report that there is nothing further.
    auto second = server.NextMail(first.get());
    EXPECT_EQ(second->GetSubject(), "two");
    EXPECT_EQ(server.PrevMail(second.get()), first);
    EXPECT_FALSE(server.PrevMail(first.get()));
    EXPECT_TRUE(server.HasNextMail(second.get()));
    EXPECT_FALSE(server.HasNextMail(last.get()));
    EXPECT_EQ(second->GetPos(), 1);

    // A refresh and a reload replace the entries; the host's mails stay usable.
    auto fresh = server.GetMail(0, true, false);
    EXPECT_NE(fresh, first);
    server.UpdateMailList(false);
    // After the reload, the old mail keeps its subject and read mark but is detached. It has no
    // server, its position reads 0 and it has no next mail.
    EXPECT_EQ(first->GetSubject(), "one");
    EXPECT_TRUE(first->IsRead());
    EXPECT_EQ(first->GetServer(), nullptr);
    EXPECT_EQ(first->GetPos(), 0);
    EXPECT_FALSE(server.HasNextMail(first.get()));
    // A detached mail is no longer found by the server. Kill on it returns 1, unlike the 0
    // returned for a mail that is still listed.
    EXPECT_EQ(server.GetPos(*second), MailServer::NOT_FOUND);
    EXPECT_EQ(second->Kill(), 1);
}

TEST(MailServer, RemoveMailDetachesAndTellsTheListeners)
{
    MailSystem system;
    ListServer server(system, {"one", "two"});
    auto mail = server.GetMail(1, false, false);
    // Kill on a listed mail returns 0. It marks the mail deleted, removes it from the server's
    // list and detaches it.
    EXPECT_EQ(mail->Kill(), 0);
    EXPECT_TRUE(mail->IsDeleted());
    EXPECT_EQ(server.GetMailCount(), 1);
    EXPECT_EQ(mail->GetServer(), nullptr);
}

// Builds an entry whose mail points back at the entry. The date and time are given in the form the
// Date and Time constructors take.
std::unique_ptr<MessageRef> Entry(uint32_t date, uint32_t time, const char* subject)
{
    auto e = std::make_unique<MessageRef>();
    e->mail = std::make_shared<IncomingMail>(e.get(), nullptr, false);
    e->mail->SetDate(Date(date));
    e->mail->SetTime(Time(time));
    e->mail->SetSubject(subject);
    return e;
}

TEST(MailServer, SortInListKeepsInsertionOrderForEqualTimes)
{
    MessageRefList list;
    // SortInList orders entries by date, then by time, ascending. An entry whose date and time
    // equal an existing one goes after it, so "10 first" stays ahead of "10 second". An entry with
    // no mail is dropped.
    SortInList(list, Entry(20261215, 10000000, "10 first"));
    SortInList(list, Entry(20261215, 9000000, "09"));
    SortInList(list, std::make_unique<MessageRef>()); // no mail: not inserted
    SortInList(list, Entry(20261215, 10000000, "10 second"));
    SortInList(list, Entry(20261214, 23000000, "yesterday"));
    std::vector<String> order;
    for (auto& e : list)
        order.push_back(e->mail->GetSubject());
    EXPECT_EQ(order, (std::vector<String>{"yesterday", "09", "10 first", "10 second"}));
}

class Bar : public TaskStatusBar {
public:
    // The bar records whether progress mode is on, the text it was started with and every value
    // set.
    bool IsProgressMode() const override { return progress; }
    void StartProgressMode(const String& t) override
    {
        progress = true;
        text = t;
    }
    void SetProgressValue(uint16_t p) override { values.push_back(p); }
    void EndProgressMode() override { progress = false; }
    bool progress = false;
    String text;
    std::vector<uint16_t> values;
};

class Folder : public MailFolderManager {
public:
    uint32_t GetMailCount(MailFolder) const override { return 3; }
    // The folder reports three mails but gives none for index 1. The other two share a date, and
    // their times are in reverse order.
    std::unique_ptr<Mail> GetMail(uint32_t i, MailFolder, bool) const override
    {
        if (i == 1)
            return nullptr; // left out
        auto m = std::make_unique<Mail>();
        m->SetSubject(i == 0 ? "late" : "early");
        m->SetDate(Date(20261215));
        m->SetTime(Time(i == 0 ? 12000000u : 8000000u));
        return m;
    }
};

TEST(MailServer, ProgressAndLocalFolders)
{
    MailSystem system;
    Bar bar;
    system.SetTaskStatusBarFunc([&bar] { return &bar; });
    ListServer server(system, {});
    // The last argument true ends progress mode. This call records a single value, 100.
    server.SetProgress(3, 0, STR_MAIL_LOADLOCAL, false);
    EXPECT_EQ(bar.values, std::vector<uint16_t>{100});
    server.SetProgress(0, 0, 0, true);
    EXPECT_FALSE(bar.progress);

    // The bar is already in progress mode, set by someone else. SetProgress then records no value
    // and leaves that mode alone.
    bar.progress = true; // someone else's progress mode
    server.SetProgress(1, 2, STR_MAIL_LOADLOCAL, false);
    EXPECT_EQ(bar.values.size(), 1u);
    bar.progress = false;

    // Only the key "inbox" yields a folder manager; any other key gives none.
    server.SetFolderManagerFactory([](const String& key) -> std::unique_ptr<MailFolderManager> {
        return key == "inbox" ? std::make_unique<Folder>() : nullptr;
    });
    server.SetFolderKey("inbox");
    // The mail the folder does not supply is left out, so the count is 2. The two local mails are
    // sorted by time, so "early" comes first. Loading them ends with a final value of 100 and
    // progress mode off.
    ASSERT_EQ(server.GetMailCount(), 2);
    EXPECT_EQ(server.GetMail(0, false, false)->GetSubject(), "early");
    EXPECT_EQ(server.GetMail(1, false, false)->GetSubject(), "late");
    EXPECT_EQ(bar.values.back(), 100);
    EXPECT_FALSE(bar.progress);
}

TEST(MailServer, ContentTypeTables)
{
    struct {
        const char* ext;
        const char* type;
    } toType[] = {{"JPG", "image/jpeg"},  {"tar", "application/octect-stream"},
                  {"html", "text/html"},  {"vmd", "x-posquin"},
                  {"MIDI", "audio/midi"}, {"", "application/octect-stream"}};
    for (auto& c : toType)
        EXPECT_EQ(MailServer::GetContentType4Ext(c.ext), c.type) << c.ext;
    struct {
        const char* type;
        const char* ext;
    } toExt[] = {{"TEXT/HTML", "htm"},
                 {"audio/midi", "mdi"},
                 {"application/x-foo", "tmp"},
                 {"text/", "txt"},
                 {"text/plain; charset=x", "txt"},
                 {"audio/wav", "wav"},
                 {"audio/wave", "tmp"},
                 {"x-posquin", "vmd"},
                 {"x-world/x-vrml", "wrl"},
                 {"image/X-MS-BMP", "bmp"},
                 {"text/richtext", "tmp"}};
    for (auto& c : toExt)
        EXPECT_EQ(MailServer::GetExt4ContentType(c.type), c.ext) << c.type;
}

TEST(MailServer, TempFilesAreUniqueAndPrivate)
{
    DirEntry a, b;
    std::shared_ptr<MailTempFile> ownerA, ownerB;
    // Two calls with the same pattern give different files, and the extension comes from the
    // pattern.
    ASSERT_TRUE(MailServer::GetTempFile(a, "~mai*.tmp", &ownerA));
    ASSERT_TRUE(MailServer::GetTempFile(b, "~mai*.tmp", &ownerB));
    EXPECT_NE(a.GetFull(), b.GetFull());
    EXPECT_EQ(a.GetExtension(), "tmp");
    struct stat st {};
    // The file's directory has mode 0700 and belongs to the effective user. Releasing the owner
    // removes the file.
    ASSERT_EQ(stat(a.GetPath().GetFull().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    ownerA.reset();
    EXPECT_FALSE(std::filesystem::exists(a.GetFull()));
}

TEST(MailSystem, DriverRegistry)
{
    MailSystem system;
    String name;
    // A known driver returns true and its name. Driver 4 returns false and accepts a null name
    // pointer.
    EXPECT_TRUE(system.QueryMailDriver(MAILDRIVER_UNIX, &name));
    EXPECT_EQ(name, "UNIX mail");
    EXPECT_FALSE(system.QueryMailDriver(4, nullptr));
    // Driver 7 has no text id (0), while driver 6 maps to the SMTP driver's text.
    EXPECT_EQ(MailSystem::GetDriverTextId(7), 0u);
    EXPECT_EQ(MailSystem::GetDriverTextId(6), STR_MAILDRIVER_SMTP);
    String list = "a,1;";
    // With a null second argument, InitDriverList strips the trailing ';' from the list.
    InitDriverList(list, nullptr);
    EXPECT_EQ(list, "a,1");

    MailInfo info;
    system.SetMailInfoFunc([](MailInfo* i) { i->user = "joe"; });
    String user, mailbox;
    bool ue = false, me = true, pe = false;
    // For the SMTP driver, the user comes from the MailInfo function, and the three flags come
    // back as true, false and true.
    system.GetDefaults(MAILDRIVER_SMTP, user, ue, mailbox, me, pe);
    EXPECT_EQ(user, "joe");
    EXPECT_TRUE(ue);
    EXPECT_FALSE(me);
    EXPECT_TRUE(pe);
}

TEST(MailSystem, ChoosingADriver)
{
    test::TempDir dir;
    // MAIL names an empty mbox so the UNIX driver is offered. XDG_CONFIG_HOME points at the
    // temporary directory so no stored password or default exists yet.
    setenv("MAIL", dir.Write("mbox", "").c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    MailSystem system;
    // libnetkit.so lies beside libmailcore here, so both drivers are offered.
    ASSERT_TRUE(system.QueryMailDriver(MAILDRIVER_SMTP, nullptr));
    int asked = 0;
    MailDriver answer = MAILDRIVER_UNIX;
    // The choice function receives the offered drivers joined by ';', writes its choice and
    // returns false to cancel. It is consulted only when no default driver exists.
    system.SetDriverChoiceFunc([&](const String& list, MailDriver& chosen) {
        ++asked;
        EXPECT_EQ(list.GetTokenCount(';'), 2u);
        chosen = answer;
        return answer != MAILDRIVER_NONE;
    });
    auto server = system.CreateServer(MAILDRIVER_NONE);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->GetDriver(), MAILDRIVER_UNIX);
    answer = MAILDRIVER_NONE; // cancelled
    // A cancelled choice makes no server, and each of the two calls asked once.
    EXPECT_FALSE(system.CreateServer(MAILDRIVER_NONE));
    EXPECT_EQ(asked, 2);

    // A stored password for the account's user makes driver 6 the default:
    // nobody is asked.
    system.SetMailInfoFunc([](MailInfo* i) { i->user = "joe"; });
    MailIniManager_Impl::SetPassword("joe", "pw", MAILDRIVER_SMTP);
    MailDriver driver = MAILDRIVER_NONE;
    EXPECT_TRUE(system.GetDefaultDriver(driver));
    EXPECT_EQ(driver, MAILDRIVER_SMTP);
    (void)system.CreateServer(MAILDRIVER_NONE);
    EXPECT_EQ(asked, 2);
    unsetenv("MAIL");
    unsetenv("XDG_CONFIG_HOME");
}

// Run by the test below with libnetkit.so hidden from the loader, and a copy
// of it under another name in QK_NETKIT_COPY.
TEST(MailSystem, DISABLED_WithoutTheInternetLibrary)
{
    // Tests prefixed DISABLED_ run only when named explicitly. The test below runs this one in a
    // child process.
    test::TempDir dir;
    setenv("MAIL", dir.Write("mbox", "").c_str(), 1);
    MailSystem system;
    EXPECT_EQ(system.GetDriverList(), "UNIX mail,5");
    EXPECT_FALSE(system.QueryMailDriver(MAILDRIVER_SMTP, nullptr));
    // With one driver offered, CreateServer must take it without asking, so any call to the choice
    // function fails the test.
    system.SetDriverChoiceFunc([](const String&, MailDriver&) {
        ADD_FAILURE() << "asked for a driver with only one offered";
        return false;
    });
    std::unique_ptr<MailServer> unixServer = system.CreateServer(MAILDRIVER_NONE);
    ASSERT_TRUE(unixServer);
    EXPECT_EQ(unixServer->GetDriver(), MAILDRIVER_UNIX);

    // Driver 6 named by the caller comes through the session hook all the same.
    EXPECT_FALSE(system.CreateServer(MAILDRIVER_SMTP)) << "no session hook";
    // The library is loaded from the copy under its other name, because the original path is
    // hidden in this process.
    INetWrapper wrapper{String(std::getenv("QK_NETKIT_COPY"))};
    INetSessionRef session(wrapper.NewINetSession());
    ASSERT_TRUE(session);
    system.SetMailINetSessionFunc([&] { return session.get(); });
    std::unique_ptr<MailServer> smtp =
        system.CreateServer(MAILDRIVER_SMTP, {}, "joe", "pw", "inbox", {}, 0);
    ASSERT_TRUE(smtp);
    EXPECT_EQ(smtp->GetDriver(), MAILDRIVER_SMTP);
    EXPECT_EQ(smtp->GetUser(), "joe");
    EXPECT_EQ(smtp->GetFolderKey(), "inbox");
    // The server is released before the session it was handed out by the hook.
    smtp.reset();
    session.reset();
    unsetenv("MAIL");
}

TEST(MailSystem, OnlyTheUnixDriverWithoutTheInternetLibrary)
{
    // Hiding the library needs a private mount namespace; without one the test is skipped.
    if (test::RunProgram({"unshare", "-m", "true"}).exitCode != 0)
        GTEST_SKIP() << "no private mount namespace here";
    const std::string library = std::string(QK_TEST_BIN_DIR) + "/lib/libnetkit.so";
    test::TempDir copy("netkitcopy");
    const std::string copied = copy.File("netkit-copy.so");
    // The copy is made here, where the library is still visible, so the child can load it under
    // the other name.
    std::filesystem::copy_file(library, copied);
    // RunSelf reruns this test binary with the two variables set, a prefix that hides the library
    // file, and a filter naming the disabled test.
    const test::ProgramResult run =
        test::RunSelf({"QK_HIDDEN_FILE=" + library, "QK_NETKIT_COPY=" + copied},
                      test::HiddenFileNamespacePrefix("QK_HIDDEN_FILE"),
                      "MailSystem.DISABLED_WithoutTheInternetLibrary");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.error;
    // The exit code alone is not enough, since a filter matching no test also exits 0. The summary
    // line proves that exactly one test ran and passed.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
}

} // namespace
} // namespace qk
