// The driver-choice, login and post-office dialogs at handler level, and
// the SMTP/POP3 driver logging in to dovecot through the login dialog.
#include "MailWindowsTestEnv.h"

#include "mail/IncomingMail.h"
#include "mail/MailIniManager_Impl.h"
#include "mail/MailLoginDialog.h"
#include "mail/MailPostofficeDialog.h"
#include "mail/MailServer.h"
#include "mail/MailServerDialog.h"
#include "mail/MailSystem.h"
#include "platform/netkit/tests/Dovecot.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PushButton.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qk::mailtest {
namespace {

bool Hidden(const Window* w)
{
    // This checks the Qt widget's own hidden state.
    return w->GetQWidget()->isHidden();
}

TEST(MailServerDialog, ListsTheDriversAndChoosesByDoubleClick)
{
    // The scripts queued on the sink run when a dialog executes; dialogs and messages count what
    // was shown.
    SinkScope sink;
    MailSystem system;
    ASSERT_TRUE(system.GetResMgr());
    // The list box shows the drivers in the order of this list, and its first entry starts out
    // selected.
    ASSERT_EQ(system.GetDriverList(), "UNIX mail,5;Internet mail,6");
    MailServerDialog dlg(nullptr, system);
    auto* list = dlg.GetControl<ListBox>(MailServerDialog::LB_DRIVERS);
    ASSERT_EQ(list->GetEntryCount(), 2);
    EXPECT_EQ(list->GetEntry(1), "Internet mail");
    EXPECT_EQ(dlg.GetDriver(), MAILDRIVER_UNIX) << "the first entry is selected";
    list->SelectEntryPos(1);
    // A double click on the selected entry ends the dialog with RET_OK and that entry's driver.
    sink->scripts.push_back([&](Dialog&) { dlg.DoubleClickHdl(list); });
    EXPECT_EQ(dlg.Execute(), RET_OK);
    EXPECT_EQ(dlg.GetDriver(), MAILDRIVER_SMTP);
}

// A server asked for without a driver, with two drivers and no default,
// is made for the driver chosen in the dialog; cancel makes none.
TEST(MailServerDialog, ChoosesTheDriverOfANewServer)
{
    // A fresh configuration directory means no stored password and so no default driver. An empty
    // mbox makes the UNIX driver available beside SMTP.
    test::TempDir home;
    setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
    const std::string mbox = home.Write("mbox", "");
    setenv("MAIL", mbox.c_str(), 1);
    SinkScope sink;
    MailSystem system;
    sink->scripts.push_back([](Dialog& d) {
        auto& dlg = dynamic_cast<MailServerDialog&>(d);
        EXPECT_EQ(dlg.GetDriver(), MAILDRIVER_UNIX);
        dlg.GetControl<PushButton>(MailServerDialog::BTN_OK)->Press();
    });
    // CreateServer without a driver shows the dialog. Its script finds UNIX preselected and
    // presses OK.
    auto server = system.CreateServer(MAILDRIVER_NONE);
    ASSERT_TRUE(server);
    EXPECT_EQ(server->GetDriver(), MAILDRIVER_UNIX);
    sink->scripts.push_back([](Dialog& d) { d.EndDialog(RET_CANCEL); });
    // Cancelling the second dialog makes no server, and both requests showed a dialog.
    EXPECT_FALSE(system.CreateServer(MAILDRIVER_NONE));
    EXPECT_EQ(sink->dialogs, 2);
    unsetenv("MAIL");
    unsetenv("XDG_CONFIG_HOME");
}

class MailLoginDialogTest : public ::testing::Test {
protected:
    // Settings written by a test, such as stored passwords, go to a fresh directory.
    void SetUp() override { setenv("XDG_CONFIG_HOME", m_home.Path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    test::TempDir m_home;
    MailSystem m_system;
};

TEST_F(MailLoginDialogTest, FieldLimitsFollowTheConstructor)
{
    const String longText(300, 'x');
    struct Case {
        bool withDriver;
        size_t server, user, password;
    };
    // The dialog without a driver limits server and user to 260 characters and the password to 32.
    // With a driver, the user field is also limited to 32.
    for (const Case& c : {Case{false, 260, 260, 32}, Case{true, 260, 32, 32}}) {
        std::unique_ptr<MailLoginDialog> dlg =
            c.withDriver
                ? std::make_unique<MailLoginDialog>(nullptr, m_system, MAILDRIVER_SMTP, "Account")
                : std::make_unique<MailLoginDialog>(nullptr, *m_system.GetResMgr(), "Sign in");
        for (Edit* e : {dlg->GetServerField(), dlg->GetUserField(), dlg->GetPasswordField()})
            e->SetText(longText);
        EXPECT_EQ(dlg->GetServerField()->GetText().size(), c.server);
        EXPECT_EQ(dlg->GetUserField()->GetText().size(), c.user);
        EXPECT_EQ(dlg->GetPasswordField()->GetText().size(), c.password);
        // With a driver, the title is "Log in - " followed by the given name; without one, it is
        // the given title.
        EXPECT_EQ(dlg->GetText(), c.withDriver ? "Log in - Account" : "Sign in");
    }
}

TEST_F(MailLoginDialogTest, DriverDefaultsStoredPasswordAndOK)
{
    m_system.SetMailInfoFunc([](MailInfo* info) { info->user = "alice"; });
    MailLoginDialog dlg(nullptr, m_system, MAILDRIVER_SMTP, "Internet mail");
    // The user field is prefilled from the MailInfo function.
    EXPECT_EQ(dlg.GetUserField()->GetText(), "alice");
    // The SMTP driver takes its servers from the host: that field is not the user's.
    EXPECT_FALSE(dlg.GetServerField()->IsEnabled());
    EXPECT_FALSE(dlg.GetControl(MailLoginDialog::FT_SERVER)->IsEnabled());
    EXPECT_TRUE(dlg.GetUserField()->IsEnabled());
    EXPECT_TRUE(dlg.GetPasswordField()->IsEnabled());

    String server, user, password;
    // GetDefaultUser fails until a password is stored for the user and driver. It then returns
    // that user and password.
    EXPECT_FALSE(dlg.GetDefaultUser(server, user, password)) << "nothing stored yet";
    MailIniManager_Impl::SetPassword("alice", "s3cret", MAILDRIVER_SMTP);
    EXPECT_TRUE(dlg.GetDefaultUser(server, user, password));
    EXPECT_EQ(user, "alice");
    EXPECT_EQ(password, "s3cret");
    MailLoginDialog plain(nullptr, *m_system.GetResMgr(), "Sign in");
    // The dialog built without a driver has no user to look up, so it finds nothing even with a
    // stored password.
    EXPECT_FALSE(plain.GetDefaultUser(server, user, password)) << "no driver, no user";

    SinkScope sink;
    sink->scripts.push_back([&](Dialog&) {
        dlg.GetUserField()->SetText("  bob ");
        dlg.GetPasswordField()->SetText(" pw  ");
        dlg.GetControl<PushButton>(MailLoginDialog::BTN_OK)->Press();
    });
    // Pressing OK trims blanks around the user and the password.
    EXPECT_EQ(dlg.Execute(), RET_OK);
    EXPECT_EQ(dlg.GetUserField()->GetText(), "bob");
    EXPECT_EQ(dlg.GetPasswordField()->GetText(), "pw");
}

// Driver 6 without a stored password asks for one in the login dialog; a
// password dovecot refuses brings the question and the dialog again. Cancel
// in the dialog tries no connection.
TEST_F(MailLoginDialogTest, TheSmtpDriverLogsInThroughTheDialog)
{
    // A dovecot POP3 server is started with one delivered message, and the SMTP driver receives
    // from its address.
    netkit_test::Dovecot pop3;
    ASSERT_TRUE(pop3.IsRunning());
    ASSERT_TRUE(pop3.Deliver("From: a@example.org\nSubject: one\nMessage-ID: <1@example.org>\n"
                             "\nbody\n"));
    MailInfo info;
    info.recvServer = pop3.Address();
    SmtpDriver driver(m_system, info);
    ASSERT_TRUE(driver.IsReady());

    SinkScope sink;
    // Each login script checks that the check box is hidden, the password field is shown, the user
    // is prefilled and the password field is empty. It then types the given password and presses
    // OK.
    auto login = [](const char* password) {
        return [password](Dialog& d) {
            auto& dlg = dynamic_cast<MailLoginDialog&>(d);
            EXPECT_EQ(dlg.GetText(), "Log in - Internet mail");
            EXPECT_TRUE(Hidden(dlg.GetCheckBox()));
            EXPECT_FALSE(Hidden(dlg.GetPasswordField()));
            EXPECT_EQ(dlg.GetUserField()->GetText(), "alice");
            EXPECT_EQ(dlg.GetPasswordField()->GetText(), "");
            dlg.GetPasswordField()->SetText(password);
            dlg.GetControl<PushButton>(MailLoginDialog::BTN_OK)->Press();
        };
    };
    sink->scripts = {login("wrong"), login("secret")};
    std::unique_ptr<SmtpMailServer> server = driver.NewServer("alice");
    MessageRefList list;
    server->LoadMailList(list, false);
    // The refused password shows the login-again question once and then a second dialog. The
    // correct one loads the single delivered mail, and dovecot's log confirms the login as alice.
    EXPECT_EQ(sink->dialogs, 2);
    EXPECT_EQ(sink->messages, std::vector<String>{m_system.GetText(STR_MAIL_LOGIN_AGAIN)});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->mail->GetSubject(), "one");
    EXPECT_NE(pop3.LogLines("Login: user=<alice>").find("Login: user=<alice>"), std::string::npos);

    // "No" to the question ends the attempt after one refused login.
    std::unique_ptr<SmtpMailServer> refused = driver.NewServer("alice");
    sink->scripts = {login("wrong")};
    // Answering the question with RET_NO stops after the first refused login, leaving one more
    // message and no connection.
    sink->messAnswer = RET_NO;
    MessageRefList none;
    refused->LoadMailList(none, false);
    EXPECT_FALSE(refused->IsConnected());
    EXPECT_EQ(sink->messages.size(), 2u);

    std::unique_ptr<SmtpMailServer> cancelled = driver.NewServer("alice");
    // Cancelling the login dialog adds a dialog but no message, for four dialogs in all, and loads
    // no mail.
    sink->scripts = {[](Dialog& d) { d.EndDialog(RET_CANCEL); }};
    cancelled->LoadMailList(none, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(sink->dialogs, 4);
    EXPECT_EQ(sink->messages.size(), 2u);
}

TEST_F(MailLoginDialogTest, HiddenGroupsGiveTheirRoomToTheRest)
{
    MailLoginDialog dlg(nullptr, *m_system.GetResMgr(), "Sign in");
    auto y = [&](uint16_t id) { return dlg.GetControl(id)->GetPosPixel().y; };
    // Positions and height are taken before hiding, so the shifts can be checked against them.
    const long infoTop = y(MailLoginDialog::FT_INFO), serverTop = y(MailLoginDialog::ED_SERVER),
               serverLabelTop = y(MailLoginDialog::FT_SERVER),
               checkTop = y(MailLoginDialog::CB_REMEMBER), okTop = y(MailLoginDialog::BTN_OK),
               pwTop = y(MailLoginDialog::ED_PASSWORD), lineTop = y(MailLoginDialog::FL_BUTTONS);
    const long height = dlg.GetSizePixel().height;

    // Hiding the information group hides its text and its line. Controls below it move up by the
    // room it freed, and the buttons also move by the room the check box freed. The dialog shrinks
    // by both amounts.
    dlg.HideControls(MailLoginDialog::HIDE_INFO | MailLoginDialog::HIDE_CHECKBOX);
    EXPECT_TRUE(Hidden(dlg.GetControl(MailLoginDialog::FT_INFO)));
    EXPECT_TRUE(Hidden(dlg.GetControl(MailLoginDialog::FL_INFO)));
    EXPECT_TRUE(Hidden(dlg.GetCheckBox()));
    EXPECT_FALSE(Hidden(dlg.GetServerField()));
    // The information text frees the room down to the server line (its
    // field stands highest), the check box the room down to the line above
    // the buttons.
    const long info = serverTop - infoTop, check = lineTop - checkTop;
    EXPECT_EQ(y(MailLoginDialog::ED_SERVER), infoTop);
    EXPECT_EQ(y(MailLoginDialog::FT_SERVER), serverLabelTop - info);
    EXPECT_EQ(y(MailLoginDialog::ED_PASSWORD), pwTop - info);
    EXPECT_EQ(y(MailLoginDialog::FL_BUTTONS), checkTop - info);
    EXPECT_EQ(y(MailLoginDialog::BTN_OK), okTop - info - check);
    EXPECT_EQ(dlg.GetSizePixel().height, height - info - check);
    // Hiding a group again changes nothing.
    const long shrunk = dlg.GetSizePixel().height;
    // Hiding an already hidden group frees no further room, so the height stays the same.
    dlg.HideControls(MailLoginDialog::HIDE_INFO);
    EXPECT_EQ(dlg.GetSizePixel().height, shrunk);
}

class PostofficeTest : public ::testing::Test {
protected:
    PostofficeTest()
    {
        m_server = std::make_unique<MailServer>(m_system);
        // The address source returns mixed-case addresses, two of which differ only in case, in
        // unsorted order.
        m_server->SetEmailAddressSource([](QkStringsDtor& list) {
            list = {"zoe@po.example", "Bob@po.example", "anna@po.example", "bob@po.example"};
            return true;
        });
    }
    MailSystem m_system;
    std::unique_ptr<MailServer> m_server;
};

TEST_F(PostofficeTest, TitleSortedAddressesAndOK)
{
    SinkScope sink;
    MailPostofficeDialog dlg(nullptr, "Head office", *m_server);
    // The title is "Postoffice " followed by the given name.
    EXPECT_EQ(dlg.GetText(), "Postoffice Head office");
    ListBox* list = dlg.GetAddressList();
    ASSERT_EQ(list->GetEntryCount(), 4);
    std::vector<String> lines;
    for (uint16_t n = 0; n < 4; ++n)
        lines.push_back(list->GetEntry(n));
    // The list is sorted without regard to case, and "Bob" keeps its place ahead of "bob". OK
    // starts disabled.
    EXPECT_EQ(lines, (std::vector<String>{"anna@po.example", "Bob@po.example", "bob@po.example",
                                          "zoe@po.example"}));
    auto* ok = dlg.GetControl<PushButton>(MailPostofficeDialog::BTN_OK);
    EXPECT_FALSE(ok->IsEnabled());

    // Blanks only: OK stays off, and Return ends the dialog with 0.
    dlg.GetAddressField()->SetText("   ");
    // A field holding only blanks keeps OK disabled, and Return then ends the dialog with
    // RET_CANCEL.
    dlg.ModifyHdl(dlg.GetAddressField());
    EXPECT_FALSE(ok->IsEnabled());
    sink->scripts.push_back([](Dialog&) { EXPECT_TRUE(Application::HandleAccel(KEY_RETURN)); });
    EXPECT_EQ(dlg.Execute(), RET_CANCEL);

    // A list entry chosen: OK on, the field shows it, Return ends with 1.
    list->SelectEntryPos(3);
    // Selecting an entry copies it into the address field and enables OK, so Return ends the
    // dialog with RET_OK.
    dlg.SelectHdl(list);
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(dlg.GetAddress(), "zoe@po.example");
    sink->scripts.push_back([](Dialog&) { EXPECT_TRUE(Application::HandleAccel(KEY_RETURN)); });
    EXPECT_EQ(dlg.Execute(), RET_OK);
}

TEST_F(PostofficeTest, TheReturnKeyIsTheDialogsOnlyWhileItExists)
{
    {
        MailPostofficeDialog dlg(nullptr, "PO", *m_server);
        // While the dialog exists, it takes the Return accelerator. After the dialog is destroyed,
        // nothing handles Return.
        EXPECT_TRUE(Application::HandleAccel(KEY_RETURN));
    }
    EXPECT_FALSE(Application::HandleAccel(KEY_RETURN));
}

} // namespace
} // namespace qk::mailtest
