// The compose and address dialogs at handler level over the UNIX driver,
// and a mail composed in the dialog sent by the SMTP driver to aiosmtpd.
#include "MailWindowsTestEnv.h"

#include "mail/AddressEdit_Impl.h"
#include "mail/MailAddressDialog.h"
#include "mail/MailDialog.h"
#include "mail/MailPostofficeDialog.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/SmtpMailServer.h"
#include "mail/UnxMailServer.h"
#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qk::mailtest {
namespace {

// The entries of a list box, in display order.
std::vector<String> Lines(const ListBox& list)
{
    std::vector<String> lines;
    for (uint16_t n = 0; n < list.GetEntryCount(); ++n)
        lines.push_back(list.GetEntry(n));
    return lines;
}

// The mail's receivers as name and role pairs, in the mail's order.
std::vector<std::pair<String, MailReceiverRole>> Receivers(const Mail& mail)
{
    std::vector<std::pair<String, MailReceiverRole>> out;
    for (uint16_t n = 0; n < mail.GetReceiverCount(); ++n)
        out.emplace_back(mail.GetReceiverName(n), mail.GetReceiverRole(n));
    return out;
}

bool Hidden(const Dialog& dlg, uint16_t id)
{
    return dlg.GetControl(id)->GetQWidget()->isHidden();
}

// The UNIX driver with an address book of the host's: a person, a list
// without address and a post office (location 3).
class BookServer : public UnxMailServer {
public:
    explicit BookServer(const MailSystem& system) : UnxMailServer(system)
    {
        SetEmailAddressSource([](QkStringsDtor& list) {
            list = {"zoe@po.example", "max@po.example"};
            return true;
        });
    }
    // Answers a fresh book on each call: a person shown as "name (address)", a list with no
    // address shown by its name alone, and a post office marked by its location.
    MailAddressBook GetDirectory() override
    {
        MailAddressList list;
        for (auto [name, address, location] :
             {std::tuple<const char*, const char*, int32_t>{"Anna Berg", "anna@example.org", 0},
              {"Sales", "", 0},
              {"Head office", "", MAILADDRESS_POSTOFFICE}}) {
            auto e = std::make_unique<MailAddressEntry>();
            e->name = name;
            e->address = address;
            e->location = location;
            list.push_back(std::move(e));
        }
        MailAddressBook book;
        book.SetAddressList(std::move(list));
        return book;
    }
};

class ComposeTest : public ::testing::Test {
protected:
    // m_system comes before m_server, which is built from it; m_sink runs the queued scripts for
    // each dialog executed, counts those dialogs in `dialogs`, and answers message boxes and
    // menus.
    MailSystem m_system;
    BookServer m_server{m_system};
    SinkScope m_sink;
};

TEST_F(ComposeTest, InitShowsTheMailAndHidesGroups)
{
    // The attachment files are written into a temporary directory so that AttachFile gets paths
    // that exist.
    test::TempDir files;
    OutgoingMail mail;
    mail.SetSubject("Minutes");
    mail.SetBody("Attached.\n");
    mail.SetPriority(MAILPRIO_LOW);
    mail.SetReceiptRequested(true);
    mail.AddReceiver("to@example.org", MAILRCV_TO);
    mail.AddReceiver("cc@example.org", MAILRCV_CC);
    mail.AddReceiver("bcc@example.org", MAILRCV_BCC);
    mail.AddReceiver("shown@example.org", MAILRCV_NONE);
    mail.AttachFile(files.Write("a.txt", "a"), "a.txt");
    mail.AttachFile(files.Write("b.pdf", "b"), "minutes.pdf");
    MailDialog dlg(nullptr, &m_server, mail);
    // Each line is the role and the address joined by a colon; a receiver of MAILRCV_NONE shows
    // the bare address.
    EXPECT_EQ(Lines(*dlg.GetControl<ListBox>(MailDialog::LB_RECEIVERS)),
              (std::vector<String>{"TO:to@example.org", "CC:cc@example.org", "BCC:bcc@example.org",
                                   "shown@example.org"}));
    EXPECT_TRUE(dlg.GetControl(MailDialog::BTN_OK)->IsEnabled());
    EXPECT_EQ(dlg.GetControl<Edit>(MailDialog::ED_SUBJECT)->GetText(), "Minutes");
    EXPECT_EQ(dlg.GetControl<MultiLineEdit>(MailDialog::ED_BODY)->GetText(), "Attached.\n");
    // RB_PRIO2 stands for MAILPRIO_LOW, and RB_PRIO0 for MAILPRIO_HIGH, as the write-back below
    // shows.
    EXPECT_TRUE(dlg.GetControl<RadioButton>(MailDialog::RB_PRIO2)->IsChecked());
    EXPECT_EQ(dlg.GetPriority(), MAILPRIO_LOW);
    EXPECT_TRUE(dlg.GetControl<CheckBox>(MailDialog::CB_RECEIPT)->IsChecked());
    // The sender is empty, so the text is "Sender: ", nothing, then the trailing space.
    EXPECT_EQ(dlg.GetControl<GroupBox>(MailDialog::GB_SENDER)->GetText(), "Sender:  ");
    ASSERT_TRUE(dlg.GetAttachMenu());
    EXPECT_EQ(dlg.GetAttachMenu()->GetItemCount(), 2);
    // Items count from 1; item 2 shows the display name given to AttachFile, not the file's own
    // name.
    EXPECT_EQ(dlg.GetAttachMenu()->GetItemText(2), "minutes.pdf");
    EXPECT_TRUE(dlg.GetControl(MailDialog::BTN_ATTACH)->IsEnabled());

    // The SMTP driver's mask: priority, receipt and attachments go.
    dlg.HideControls(MailDialog::HIDE_PRIORITY | MailDialog::HIDE_RECEIPT |
                     MailDialog::HIDE_ATTACH);
    for (uint16_t id :
         {MailDialog::RB_PRIO0, MailDialog::RB_PRIO1, MailDialog::RB_PRIO2, MailDialog::GB_PRIO,
          MailDialog::CB_RECEIPT, MailDialog::GB_RECEIPT, MailDialog::BTN_ATTACH})
        EXPECT_TRUE(Hidden(dlg, id)) << id;
    for (uint16_t id : {MailDialog::LB_RECEIVERS, MailDialog::ED_SUBJECT, MailDialog::ED_BODY,
                        MailDialog::BTN_ADDRESSBOOK})
        EXPECT_FALSE(Hidden(dlg, id)) << id;

    // OK writes everything back; the entry of no role stays one.
    dlg.GetControl<RadioButton>(MailDialog::RB_PRIO0)->Check();
    dlg.GetControl<Edit>(MailDialog::ED_SUBJECT)->SetText("Minutes, final");
    // OKHdl ends the dialog with RET_OK after copying the subject, priority and receivers into the
    // mail.
    dlg.OKHdl(nullptr);
    EXPECT_EQ(dlg.GetResult(), RET_OK);
    EXPECT_EQ(mail.GetSubject(), "Minutes, final");
    EXPECT_EQ(mail.GetPriority(), MAILPRIO_HIGH);
    // Receiver 3 keeps MAILRCV_NONE rather than being given a role.
    EXPECT_EQ(Receivers(mail)[3], std::make_pair(String("shown@example.org"), MAILRCV_NONE));

    OutgoingMail empty;
    MailDialog blank(nullptr, &m_server, empty);
    // With no receivers OK is disabled, and with no attachments the attach button is disabled.
    EXPECT_FALSE(blank.GetControl(MailDialog::BTN_OK)->IsEnabled());
    EXPECT_FALSE(blank.GetControl(MailDialog::BTN_ATTACH)->IsEnabled());
}

// Receivers of each kind chosen in the address dialog come back to the
// compose dialog and into the mail.
TEST_F(ComposeTest, ReceiversOfEachKindThroughTheAddressDialog)
{
    // The receiver the mail starts with; it is deleted in the address dialog.
    OutgoingMail mail;
    mail.AddReceiver("old@example.org", MAILRCV_TO);
    MailDialog dlg(nullptr, &m_server, mail);
    // The script runs when AddressHdl executes the address dialog; the compose dialog's receivers
    // arrive there already listed.
    m_sink->scripts.push_back([&](Dialog& d) {
        auto& adr = dynamic_cast<MailAddressDialog&>(d);
        ListBox& receivers = *adr.GetReceiverList();
        ListBox& book = *adr.GetAddressBookList();
        AddressEdit_Impl& field = *adr.GetAddressField();
        auto* add = adr.GetControl<PushButton>(MailAddressDialog::BTN_ADD);
        auto* del = adr.GetControl<PushButton>(MailAddressDialog::BTN_DELETE);
        EXPECT_EQ(Lines(receivers), (std::vector<String>{"TO:old@example.org"}));
        EXPECT_EQ(Lines(book),
                  (std::vector<String>{"Anna Berg (anna@example.org)", "Sales", "Head office"}));
        // Add needs text in the field, and Delete needs a selected receiver.
        EXPECT_FALSE(add->IsEnabled());
        EXPECT_FALSE(del->IsEnabled());
        // The UNIX driver has one address list: no list choice.
        EXPECT_TRUE(Hidden(adr, MailAddressDialog::BTN_DIRECTORY));
        EXPECT_TRUE(Hidden(adr, MailAddressDialog::GB_LISTS));

        // Text made only of spaces leaves Add off.
        field.SetText("  ");
        adr.ModifyHdl(&field);
        EXPECT_FALSE(add->IsEnabled());
        field.SetText("bob@example.org");
        adr.ModifyHdl(&field);
        EXPECT_TRUE(add->IsEnabled());
        add->Press();
        adr.GetControl<RadioButton>(MailAddressDialog::RB_CC)->Check();
        add->Press();
        adr.GetControl<RadioButton>(MailAddressDialog::RB_TO)->Check();
        add->Press(); // "TO:bob@example.org" again: kept once

        adr.GetControl<RadioButton>(MailAddressDialog::RB_BCC)->Check();
        book.SelectEntryPos(0);
        adr.SelectHdl(&book);
        // Selecting a person puts the name, not the address, into the field, so "Anna Berg" is
        // what gets added.
        EXPECT_EQ(field.GetText(), "Anna Berg");
        add->Press();

        // A post office: its address is asked for in the post-office dialog.
        adr.GetControl<RadioButton>(MailAddressDialog::RB_TO)->Check();
        book.SelectEntryPos(2);
        adr.SelectHdl(&book);
        // A post office fills the field with its name and a marker, and Add then opens the
        // post-office dialog.
        EXPECT_EQ(field.GetText(), "Head office; PostOffice_");
        // Inserted at the front so that this script, and no queued one, answers the post-office
        // dialog that the next Add opens.
        m_sink->scripts.insert(m_sink->scripts.begin(), [](Dialog& p) {
            auto& po = dynamic_cast<MailPostofficeDialog&>(p);
            EXPECT_EQ(po.GetText(), "Postoffice Head office");
            po.GetAddressList()->SelectEntryPos(0);
            po.SelectHdl(po.GetAddressList());
            po.GetControl<PushButton>(MailPostofficeDialog::BTN_OK)->Press();
        });
        add->Press();

        // The first line goes; the one now in its place is selected.
        receivers.SelectEntryPos(0);
        adr.SelectHdl(&receivers);
        EXPECT_TRUE(del->IsEnabled());
        del->Press();
        EXPECT_EQ(receivers.GetSelectEntryPos(), 0);
        EXPECT_EQ(Lines(receivers),
                  (std::vector<String>{"TO:bob@example.org", "CC:bob@example.org", "BCC:Anna Berg",
                                       "TO:max@po.example at Head office"}));
        adr.GetControl<PushButton>(MailAddressDialog::BTN_OK)->Press();
    });
    dlg.AddressHdl(nullptr);
    // Two dialogs ran: the address dialog and the post-office dialog it opened.
    EXPECT_EQ(m_sink->dialogs, 2);
    EXPECT_EQ(Lines(*dlg.GetControl<ListBox>(MailDialog::LB_RECEIVERS)),
              (std::vector<String>{"TO:bob@example.org", "CC:bob@example.org", "BCC:Anna Berg",
                                   "TO:max@po.example at Head office"}));
    EXPECT_TRUE(dlg.GetControl(MailDialog::BTN_OK)->IsEnabled());
    dlg.OKHdl(nullptr);
    EXPECT_EQ(Receivers(mail), (std::vector<std::pair<String, MailReceiverRole>>{
                                   {"bob@example.org", MAILRCV_TO},
                                   {"bob@example.org", MAILRCV_CC},
                                   {"Anna Berg", MAILRCV_BCC},
                                   {"max@po.example at Head office", MAILRCV_TO}}));
}

TEST_F(ComposeTest, ReturnInTheAddressFieldAddsAndAnEmptyAddEndsTheDialog)
{
    // The address dialog on its own, without a compose dialog.
    MailAddressDialog adr(nullptr, &m_server);
    AddressEdit_Impl& field = *adr.GetAddressField();
    EXPECT_FALSE(field.HasAccelerator());
    field.GetFocus();
    // Focus installs the Return accelerator, and losing focus removes it.
    EXPECT_TRUE(field.HasAccelerator());
    field.SetText("kim@example.org");
    EXPECT_TRUE(Application::HandleAccel(KEY_RETURN));
    // Return added the field's text as a TO receiver and cleared the field.
    EXPECT_EQ(Lines(*adr.GetReceiverList()), (std::vector<String>{"TO:kim@example.org"}));
    EXPECT_EQ(field.GetText(), "");
    field.LoseFocus();
    EXPECT_FALSE(field.HasAccelerator());
    EXPECT_FALSE(Application::HandleAccel(KEY_RETURN));

    // A double click on a person adds it at once.
    adr.GetAddressBookList()->SelectEntryPos(0);
    adr.DoubleClickHdl(adr.GetAddressBookList());
    // GetReceivers joins the lines with ';'.
    EXPECT_EQ(adr.GetReceivers(), "TO:kim@example.org;TO:Anna Berg");

    field.SetText(String());
    // With the field empty, Add ends the dialog with RET_OK; the script runs inside Execute.
    m_sink->scripts.push_back([&](Dialog&) { adr.AddHdl(nullptr); });
    EXPECT_EQ(adr.Execute(), RET_OK);
}

TEST_F(ComposeTest, CancelAsksOnlyWhenThereIsSomethingToLose)
{
    OutgoingMail mail;
    mail.SetSubject("Draft");
    mail.AddReceiver("to@example.org", MAILRCV_TO);
    MailDialog dlg(nullptr, &m_server, mail);
    // An unchanged 42 afterwards proves that Cancel did not end the dialog.
    dlg.EndDialog(42); // a result no handler gives
    m_sink->messAnswer = RET_NO;
    dlg.CancelHdl(nullptr);
    EXPECT_EQ(dlg.GetResult(), 42) << "answered no: the dialog stays";
    ASSERT_EQ(m_sink->messages.size(), 1u);
    EXPECT_EQ(m_sink->messages[0], "Discard the mail you have written?");
    m_sink->messAnswer = RET_YES;
    dlg.CancelHdl(nullptr);
    // Answering yes ends the dialog with RET_CANCEL and writes nothing back into the mail.
    EXPECT_EQ(dlg.GetResult(), RET_CANCEL);
    EXPECT_EQ(mail.GetSubject(), "Draft");

    OutgoingMail noSubject;
    noSubject.AddReceiver("to@example.org", MAILRCV_TO);
    MailDialog quick(nullptr, &m_server, noSubject);
    quick.EndDialog(42);
    // Without a subject, Cancel ends at once: the message count stays at 2, both messages coming
    // from the two questions above.
    quick.CancelHdl(nullptr);
    EXPECT_EQ(quick.GetResult(), RET_CANCEL);
    EXPECT_EQ(m_sink->messages.size(), 2u) << "no question without a subject";

    // Cancel in the address dialog leaves no receivers and OK off.
    m_sink->scripts.push_back([](Dialog& d) { d.EndDialog(RET_CANCEL); });
    quick.AddressHdl(nullptr);
    EXPECT_EQ(quick.GetControl<ListBox>(MailDialog::LB_RECEIVERS)->GetEntryCount(), 0);
    EXPECT_FALSE(quick.GetControl(MailDialog::BTN_OK)->IsEnabled());
    EXPECT_TRUE(quick.GetReceivers().empty());
}

TEST_F(ComposeTest, TheUnixDriverShowsTheDialogForAMailWithoutReceivers)
{
    OutgoingMail mail;
    m_sink->scripts.push_back([](Dialog& d) { d.EndDialog(RET_CANCEL); });
    // A mail with no receivers makes Send show the compose dialog; cancelled there, Send reports
    // MAILERR_CANCELLED.
    EXPECT_EQ(m_server.Send(mail), MAILERR_CANCELLED);
    m_sink->scripts.push_back([](Dialog& d) {
        d.GetControl<Edit>(MailDialog::ED_SUBJECT)->SetText("to nobody");
        dynamic_cast<MailDialog&>(d).OKHdl(nullptr);
    });
    // OK without receivers still fails, yet the subject typed in the dialog has been written into
    // the mail.
    EXPECT_EQ(m_server.Send(mail), MAILERR_NO_RECEIVER);
    EXPECT_EQ(mail.GetSubject(), "to nobody");
    EXPECT_EQ(m_sink->dialogs, 2);
}

// The SMTP driver shows the compose dialog itself (without priority, receipt
// and attachments), its address dialog offers the host's addresses, and the
// mail sent to aiosmtpd is what the dialog says. Cancel sends nothing.
TEST_F(ComposeTest, TheSmtpDriverComposesThroughTheDialogAndSendsWhatItSays)
{
    test::TempDir spool;
    // smtp_server.py writes each mail it receives into the spool directory; this test reads the
    // first one from 1.eml.
    netkit_test::LocalServer smtp(
        {std::string(QK_TEST_SRC_DIR) + "/../../platform/netkit/tests/servers/smtp_server.py",
         "{port}", spool.Path()});
    ASSERT_TRUE(smtp.IsRunning());
    MailInfo info;
    // info.sender becomes the envelope sender, while the user passed to NewServer signs the mail,
    // as checked after sending.
    info.sender = "ann@example.org";
    info.sendServer = "127.0.0.1:" + std::to_string(smtp.Port());
    SmtpDriver driver(m_system, info);
    ASSERT_TRUE(driver.IsReady());
    std::unique_ptr<SmtpMailServer> owned = driver.NewServer("ann");
    SmtpMailServer& server = *owned;
    // This source is what the address dialog lists as the address book for the SMTP driver.
    server.SetEmailAddressSource([](QkStringsDtor& list) {
        list = {"kim@example.org", "lee@example.org"};
        return true;
    });

    OutgoingMail mail;
    mail.AddReceiver("hidden@example.org", MAILRCV_BCC);
    // Makes Send show the dialog even though the mail already has a receiver.
    mail.SetAlwaysShowDialog(1);
    m_sink->scripts.push_back([&](Dialog& d) {
        auto& dlg = dynamic_cast<MailDialog&>(d);
        // Priority, receipt and attachments are hidden for the SMTP driver, while the subject and
        // receivers stay.
        for (uint16_t id : {MailDialog::RB_PRIO0, MailDialog::CB_RECEIPT, MailDialog::BTN_ATTACH})
            EXPECT_TRUE(Hidden(dlg, id)) << id;
        EXPECT_FALSE(Hidden(dlg, MailDialog::ED_SUBJECT));
        EXPECT_FALSE(Hidden(dlg, MailDialog::LB_RECEIVERS));
        // The address dialog lists the host's addresses; Kim as TO, Lee as CC.
        m_sink->scripts.push_back([](Dialog& a) {
            auto& adr = dynamic_cast<MailAddressDialog&>(a);
            ListBox& book = *adr.GetAddressBookList();
            EXPECT_EQ(Lines(book), (std::vector<String>{"kim@example.org", "lee@example.org"}));
            EXPECT_TRUE(Hidden(adr, MailAddressDialog::BTN_DIRECTORY));
            book.SelectEntryPos(0);
            adr.DoubleClickHdl(&book);
            adr.GetControl<RadioButton>(MailAddressDialog::RB_CC)->Check();
            book.SelectEntryPos(1);
            adr.DoubleClickHdl(&book);
            adr.GetControl<PushButton>(MailAddressDialog::BTN_OK)->Press();
        });
        // The existing BCC receiver stays first; the two double clicks add Kim as TO and Lee as
        // CC.
        dlg.AddressHdl(nullptr);
        EXPECT_EQ(Lines(*dlg.GetControl<ListBox>(MailDialog::LB_RECEIVERS)),
                  (std::vector<String>{"BCC:hidden@example.org", "TO:kim@example.org",
                                       "CC:lee@example.org"}));
        dlg.GetControl<Edit>(MailDialog::ED_SUBJECT)->SetText("Composed here");
        dlg.GetControl<MultiLineEdit>(MailDialog::ED_BODY)
            ->SetText("Dear Kim,\nthe dialog wrote this.\n");
        dlg.GetControl<PushButton>(MailDialog::BTN_OK)->Press();
    });
    // On failure, the server's reply log is printed with the assertion.
    ASSERT_EQ(server.Send(mail), MAILERR_OK) << server.GetReplyLog();
    // The compose dialog and the address dialog it opened.
    EXPECT_EQ(m_sink->dialogs, 2);
    // The sender is the user given to NewServer, not info.sender.
    EXPECT_EQ(mail.GetSender(), "ann") << "signed with the server's user";

    const std::string sent = test::ReadFile(spool.Path() + "/1.eml");
    // The envelope lists the TO, then the CC, then the BCC receiver, though no header names the
    // BCC one.
    EXPECT_NE(sent.find("X-Envelope: ann@example.org -> "
                        "kim@example.org,lee@example.org,hidden@example.org"),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find("Subject: Composed here\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("To: kim@example.org\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("Cc: lee@example.org\r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("\nBcc:"), std::string::npos) << sent;
    // The body's bare line feeds went out as CR LF.
    EXPECT_NE(sent.find("Dear Kim,\r\nthe dialog wrote this.\r\n"), std::string::npos) << sent;

    // Cancelled in the dialog, or a mail without receivers: nothing goes out.
    OutgoingMail empty;
    m_sink->scripts.push_back([](Dialog& d) { d.EndDialog(RET_CANCEL); });
    // Cancelled gives MAILERR_CANCELLED and OK with no receivers gives MAILERR_NO_RECEIVER;
    // neither writes 2.eml.
    EXPECT_EQ(server.Send(empty), MAILERR_CANCELLED);
    m_sink->scripts.push_back([](Dialog& d) { dynamic_cast<MailDialog&>(d).OKHdl(nullptr); });
    EXPECT_EQ(server.Send(empty), MAILERR_NO_RECEIVER);
    EXPECT_FALSE(std::filesystem::exists(spool.Path() + "/2.eml"));
}

} // namespace
} // namespace qk::mailtest
