// mail_windows_host: shows one of the mail library's windows over a small
// sample mailbox, as a host would. With --screenshot FILE it grabs the
// screen once the window is up (a test under xvfb-run) and ends.
//
//   mail_windows_host [WINDOW] [--screenshot FILE]
//   WINDOW: compose | address | postoffice | server | login | viewer | browser
//           | norecvserver | norecvconnection | nosendserver | refused
//           (the SMTP/POP3 driver's message boxes)
//   (without one: $QK_MAIL_WINDOW, else the browser)
#include "mail/AddressEdit_Impl.h"
#include "mail/INetWrapper.h"
#include "mail/IncomingMail.h"
#include "mail/MailAddressDialog.h"
#include "mail/MailBrowser.h"
#include "mail/MailDialog.h"
#include "mail/MailLoginDialog.h"
#include "mail/MailPostofficeDialog.h"
#include "mail/MailReadOnlyDialog.h"
#include "mail/MailServerDialog.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/SmtpMailServer.h"
#include "mail/UnxMailServer.h"
#include "platform/netkit/INetSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/WorkWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

using namespace qk;

namespace {

const char* const SAMPLE_MBOX =
    "From ann@example.org Mon Dec 14 09:12:00 2026\n"
    "From: Ann Example <ann@example.org>\nTo: you@example.org\n"
    "Subject: Minutes of Monday's meeting\nDate: Mon, 14 Dec 2026 09:12:00 +0000\n"
    "Message-ID: <1@example.org>\nX-Priority: 1\n\nThe minutes are attached.\n\n"
    "From bob@example.org Mon Dec 14 11:40:00 2026\n"
    "From: Bob Builder <bob@example.org>\nTo: you@example.org\n"
    "Subject: Lunch?\nDate: Mon, 14 Dec 2026 11:40:00 +0000\n"
    "Message-ID: <2@example.org>\n\nShall we meet at noon?\n\n"
    "From news@example.org Tue Dec 15 07:05:00 2026\n"
    "From: Newsletter <news@example.org>\nTo: you@example.org\n"
    "Subject: December news\nDate: Tue, 15 Dec 2026 07:05:00 +0000\n"
    "Message-ID: <3@example.org>\nX-Priority: 5\n\nAll the news of the month.\n";

// Runs `show` and, with a screenshot file, grabs the screen after a while
// and calls `close`.
int Run(const char* shot, const std::function<void()>& show, const std::function<void()>& close)
{
    int rc = 0;
    if (shot)
        QTimer::singleShot(3000, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            // grabWindow(0) takes the whole screen; with no primary screen the pixmap stays null
            // and counts as a failed write, like a failed save.
            const QPixmap pix = screen ? screen->grabWindow(0) : QPixmap();
            if (pix.isNull() || !pix.save(QString::fromLocal8Bit(shot), "PNG")) {
                std::fprintf(stderr, "mail_windows_host: cannot write %s\n", shot);
                rc = 1;
            }
            // close runs even when the picture could not be written, so that show() returns and
            // the program still ends.
            close();
        });
    // show() comes after the timer is armed, since it blocks until the window is closed; without a
    // screenshot file that happens only when the user closes it.
    show();
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    const char* shot = nullptr;
    const char* env = std::getenv("QK_MAIL_WINDOW");
    // An empty QK_MAIL_WINDOW counts as unset and falls back to the browser.
    std::string window = env && *env ? env : "browser";
    // Each argument other than --screenshot and its value replaces the window name, so the last
    // one counts; a trailing --screenshot with no value becomes the window name itself.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else
            window = argv[i];
    }
    if (!Application::EnsureQt()) {
        std::fprintf(stderr, "mail_windows_host: no display\n");
        return 2;
    }
    // mkdtemp fills in the XXXXXX of dir in place, so dir then names the created directory and is
    // used again for rmdir at the end.
    char dir[] = "/tmp/mailhostXXXXXX";
    if (!mkdtemp(dir))
        return 2;
    const std::string mbox = std::string(dir) + "/mbox";
    // The temporary stream is flushed and closed at the end of this statement, so the mailbox file
    // is complete before the mail system is created.
    std::ofstream(mbox) << SAMPLE_MBOX;
    // Points $MAIL at the sample mailbox for this process, replacing any value it had, before the
    // mail system and its Unix driver are created.
    setenv("MAIL", mbox.c_str(), 1);

    int rc = 0;
    {
        MailSystem system;
        auto server = system.CreateServer(MAILDRIVER_UNIX);
        if (!server || !system.GetResMgr()) {
            std::fprintf(stderr, "mail_windows_host: no mailbox or no resources\n");
            return 2;
        }
        // The address source hands back the same four fixed addresses each time it is asked and
        // reports success.
        server->SetEmailAddressSource([](QkStringsDtor& list) {
            list = {"ann@example.org", "bob@example.org", "carla@example.org", "dan@example.org"};
            return true;
        });
        // Runs a dialog modally through Run; with a screenshot the timer ends it with RET_CANCEL,
        // and rc takes Run's result.
        auto modal = [&](Dialog& dlg) {
            rc = Run(
                shot, [&] { dlg.Execute(); }, [&] { dlg.EndDialog(RET_CANCEL); });
        };

        if (window == "compose") {
            OutgoingMail mail;
            mail.SetSubject("Minutes of Monday's meeting");
            mail.SetBody("Dear all,\n\nthe minutes are attached.\n\nAnn\n");
            mail.AddReceiver("bob@example.org", MAILRCV_TO);
            mail.AddReceiver("carla@example.org", MAILRCV_CC);
            mail.AddReceiver("boss@example.org", MAILRCV_BCC);
            // The sample mailbox file doubles as the attachment, shown under the name minutes.txt.
            mail.AttachFile(mbox, "minutes.txt");
            MailDialog dlg(nullptr, server.get(), mail);
            modal(dlg);
        } else if (window == "address") {
            MailAddressDialog dlg(nullptr, server.get());
            dlg.SetReceivers("TO:bob@example.org;CC:carla@example.org");
            dlg.GetAddressField()->SetText("dan@example.org");
            modal(dlg);
        } else if (window == "postoffice") {
            MailPostofficeDialog dlg(nullptr, "Head office", *server);
            modal(dlg);
        } else if (window == "server") {
            MailServerDialog dlg(nullptr, system);
            modal(dlg);
        } else if (window == "login") {
            MailLoginDialog dlg(nullptr, system, MAILDRIVER_SMTP,
                                system.GetText(STR_MAILDRIVER_SMTP));
            dlg.HideControls(MailLoginDialog::HIDE_CHECKBOX); // as driver 6 shows it
            dlg.GetUserField()->SetText("ann");
            modal(dlg);
        } else if (window == "viewer") {
            // When the first mail cannot be read, the dialog keeps its empty fields but still gets
            // the attachment below.
            auto mail = server->GetMail(0, true, false);
            MailReadOnlyDialog dlg(nullptr, *server);
            if (mail) {
                for (uint16_t n = 0; n < mail->GetReceiverCount(); ++n)
                    dlg.GetReceiverList()->InsertEntry(mail->GetReceiverName(n));
                dlg.GetSubjectField()->SetText(mail->GetSubject());
                dlg.GetBodyField()->SetText(mail->GetBody());
                dlg.SetPriority(mail->GetPriority());
                dlg.SetReceipt(mail->IsReceiptRequested());
                dlg.SetSenderName(mail->GetSender());
            }
            dlg.AppendAttach(mbox, "minutes.txt", true);
            modal(dlg);
        } else if (window == "browser") {
            WorkWindow frame(nullptr);
            frame.SetText("Mail");
            frame.SetPosSizePixel(Point(40, 40), Size(560, 240));
            // The browser fills the frame's output area; it is shown inside the frame, whose event
            // loop Application::Execute runs until Application::Quit.
            MailBrowser browser(&frame);
            browser.SetPosSizePixel(Point(0, 0), frame.GetOutputSizePixel());
            browser.Connect(*server);
            server->ReadMail(1, true);
            browser.SelectRow(1);
            browser.Show();
            frame.Show();
            rc = Run(
                shot, [] { Application::Execute(); }, [] { Application::Quit(); });
        } else if (window == "norecvserver" || window == "norecvconnection" ||
                   window == "nosendserver" || window == "refused") {
            // The driver's own boxes, shown by the driver; the screenshot's
            // timer closes the box.
            auto closeBox = [] {
                // Closes whichever modal widget is active when the timer fires; when none is up,
                // nothing happens.
                if (QWidget* box = QApplication::activeModalWidget())
                    box->close();
            };
            INetWrapper wrapper;
            INetSessionRef session(wrapper.NewINetSession());
            MailInfo info;
            // norecvconnection gives a receive server address, while the other variants leave it
            // empty.
            info.recvServer = window == "norecvconnection" ? "127.0.0.1:1" : "";
            // Each time the mail system asks for mail settings, the callback copies info into the
            // given MailInfo; info is captured by reference and lives until the end of this block.
            system.SetMailInfoFunc([&info](MailInfo* i) { *i = info; });
            MailInfoHeader header;
            header.driver = MAILDRIVER_SMTP;
            header.user = "ann";
            header.password = "secret";
            // Without an internet session no box is shown and the run ends with code 2.
            if (!session) {
                std::fprintf(stderr, "mail_windows_host: no internet library\n");
                rc = 2;
            } else if (window == "refused") {
                // The texts a server gave for the receivers it refused.
                ErrorBox box(Application::GetDefDialogParent(), WB_OK | WB_DEF_OK,
                             "550 5.1.1 <nobody@example.org>: Recipient address rejected: "
                             "User unknown\n"
                             "553 5.7.1 <list@example.net>: Sender address rejected\n");
                rc = Run(
                    shot, [&] { box.Execute(); }, closeBox);
            } else {
                SmtpMailServer driver(system, session->NewMailer(), header);
                if (window == "nosendserver") {
                    OutgoingMail mail;
                    mail.SetSubject("Lunch?");
                    mail.AddReceiver("bob@example.org", MAILRCV_TO);
                    rc = Run(
                        shot, [&] { driver.Send(mail); }, closeBox);
                } else {
                    // The list starts empty for the driver's LoadMailList to fill.
                    MessageRefList list;
                    rc = Run(
                        shot, [&] { driver.LoadMailList(list, false); }, closeBox);
                }
            }
        } else {
            std::fprintf(stderr, "mail_windows_host: unknown window %s\n", window.c_str());
            rc = 2;
        }
    }
    // The file goes first, since rmdir removes only an empty directory.
    std::remove(mbox.c_str());
    rmdir(dir);
    return rc;
}
