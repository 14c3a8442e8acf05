// The mail browser over a UNIX mailbox made by formail (rows beside python3
// mailbox) and over the SMTP/POP3 driver on dovecot; the read-only viewer.
#include "MailWindowsTestEnv.h"

#include "mail/IncomingMail.h"
#include "mail/MailBrowser.h"
#include "mail/MailFolderManager.h"
#include "mail/MailReadOnlyDialog.h"
#include "mail/MailSystem.h"
#include "mail/SmtpMailServer.h"
#include "platform/netkit/tests/Dovecot.h"
#include "platform/tools/International.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FixedImage.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/MenuButton.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/VirtualDevice.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qk::mailtest {
namespace {

// Directory holding mbox_peer.py, the Python script that makes the mailbox and dumps its messages.
const std::string SRC = QK_TEST_SRC_DIR;

// A device that keeps what is written on it, with the colour.
class TextDevice : public VirtualDevice {
public:
    // Records each text with the colour set at the moment it is drawn, then draws as usual, so a
    // test can read a row's cells back in paint order.
    void DrawText(Point pos, const String& text) override
    {
        texts.push_back(text);
        colors.push_back(GetTextColor());
        VirtualDevice::DrawText(pos, text);
    }
    std::vector<String> texts;
    std::vector<Color> colors;
};

// The texts of a row's From, Date and Subject cells, '|' between them.
std::string RowText(MailBrowser& browser, long row, Color* color = nullptr)
{
    // The 400x20 device matches the cell rectangle below, so one device takes the text of every
    // column.
    TextDevice dev;
    dev.SetOutputSizePixel(Size(400, 20));
    // The marker text never equals an expected row, so a missing row fails the comparison.
    if (!browser.SeekRow(row))
        return "(no row)";
    const Rectangle cell(0, 0, 399, 19);
    // The icon column is painted too, but the expected strings have three parts, so it is expected
    // to draw no text.
    for (uint16_t col : {MailBrowser::COL_ICON, MailBrowser::COL_FROM, MailBrowser::COL_DATE,
                         MailBrowser::COL_SUBJECT})
        browser.PaintField(dev, cell, col);
    // The first text drawn, the From cell, stands for the colour of the whole row.
    if (color && !dev.colors.empty())
        *color = dev.colors[0];
    std::string out;
    for (const String& t : dev.texts)
        out += (out.empty() ? "" : "|") + t;
    return out;
}

TEST(MailBrowser, WithoutAServerThereAreNoRowsAndTheTimerDoesNothing)
{
    MailBrowser browser(nullptr);
    EXPECT_EQ(browser.GetRowCount(), 0);
    EXPECT_FALSE(browser.SeekRow(0));
    EXPECT_EQ(browser.TimeoutHdl(nullptr), 0);
    EXPECT_FALSE(browser.GetCurMail(false));
    // Four column widths, separated by slashes.
    EXPECT_EQ(browser.GetConfig(), "20/110/120/170");
    EXPECT_EQ(browser.GetColumnTitle(MailBrowser::COL_FROM), "From");
    // The unparsable third width keeps its previous value, 120, while the other three are taken.
    browser.SetConfig("30/80/x/200");
    EXPECT_EQ(browser.GetConfig(), "30/80/120/200") << "a bad width is passed over";
    // Writing back what GetConfig gives leaves the configuration unchanged.
    browser.SetConfig(browser.GetConfig());
    EXPECT_EQ(browser.GetConfig(), "30/80/120/200");
}

TEST(MailBrowser, TakesThePlaceOfADialogControl)
{
    MailSystem system;
    MailServer server(system);
    MailReadOnlyDialog dlg(nullptr, server);
    Control* body = dlg.GetControl(MailReadOnlyDialog::ED_BODY);
    MailBrowser browser(&dlg, ResId(MailReadOnlyDialog::ED_BODY));
    // The browser takes the body control's position and size, and that control is hidden.
    EXPECT_EQ(browser.GetPosPixel(), body->GetPosPixel());
    EXPECT_EQ(browser.GetSizePixel(), body->GetSizePixel());
    EXPECT_TRUE(body->GetQWidget()->isHidden());
}

TEST(MailBrowser, ListsAFormailMailboxNewestFirst)
{
    test::TempDir dir;
    const std::string peer = SRC + "/mbox_peer.py";
    const std::string box = dir / "mbox";
    // "make" writes the mailbox into the directory and prints its path; "dump" prints one
    // tab-separated line per message, in file order.
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", peer, "make", dir.Path()}).output, box + "\n");
    const std::string dump = test::RunProgram({"/usr/bin/python3", peer, "dump", box}).output;
    // The driver reads $MAIL at every listing.
    setenv("MAIL", box.c_str(), 1);
    // Removes $MAIL on scope exit, even when an ASSERT returns early.
    struct Unset {
        ~Unset() { unsetenv("MAIL"); }
    } unset;
    MailSystem system;
    auto server = system.CreateServer(MAILDRIVER_UNIX);
    ASSERT_TRUE(server);

    MailBrowser browser(nullptr);
    browser.SetConfig("20/200/130/300");
    ASSERT_TRUE(browser.Connect(*server));
    // Connecting starts a polling timer of 60000 ms.
    EXPECT_TRUE(browser.GetTimer().IsActive());
    EXPECT_EQ(browser.GetTimer().GetTimeout(), 60000u);
    EXPECT_EQ(browser.GetConfig(), "20/200/130/300") << "connecting keeps the widths";
    EXPECT_EQ(browser.GetColumnTitle(MailBrowser::COL_SUBJECT), "Subject");

    // python3 mailbox's messages in file order; the browser shows the last first.
    std::vector<std::vector<std::string>> peerRows;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream f(line);
        for (std::string field; std::getline(f, field, '\t');)
            fields.push_back(field);
        peerRows.push_back(fields);
    }
    ASSERT_EQ(browser.GetRowCount(), long(peerRows.size()));
    const International intl = Application::GetAppInternational();
    for (long row = 0; row < browser.GetRowCount(); ++row) {
        const auto& p = peerRows[peerRows.size() - 1 - size_t(row)];
        const std::string& stamp = p[5]; // "YYYYMMDD HHMMSS", local time
        // Worked example: "20261214 102130" gives Date(20261214) and Time(10213000), that is
        // characters 9 to 14 times 100.
        const String date = intl.GetDate(Date(uint32_t(std::stoul(stamp.substr(0, 8))))) + " " +
                            intl.GetTime(Time(uint32_t(std::stoul(stamp.substr(9, 6))) * 100));
        Color color;
        EXPECT_EQ(RowText(browser, row, &color), p[2] + "|" + date + "|" + p[1]) << row;
        // Every freshly made mail is still unread.
        EXPECT_EQ(color, MailBrowser::UNREAD_COLOR);
    }

    // A read mail is written in black; the cursor row's mail is handed out.
    server->ReadMail(0, true);
    // The server's mail 0 is row 0, which now draws in black.
    Color color;
    RowText(browser, 0, &color);
    EXPECT_EQ(color, COL_BLACK);
    browser.GoToRow(1);
    auto cur = browser.GetCurMail(true);
    ASSERT_TRUE(cur);
    // Row 1 is the second-to-last message of the file.
    EXPECT_EQ(cur->GetSubject(), peerRows[peerRows.size() - 2][1]);

    int selected = 0;
    // The handler receives the browser itself, and SelectRow calls it once.
    browser.SetSelectHdl(Link([&](void* arg) {
        EXPECT_EQ(arg, &browser);
        return long(++selected);
    }));
    browser.SelectRow(2);
    EXPECT_EQ(selected, 1);
    // A timer tick neither reports anything nor changes the rows.
    EXPECT_EQ(browser.TimeoutHdl(nullptr), 0) << "the driver has no new-mail test";
    EXPECT_EQ(browser.GetRowCount(), long(peerRows.size()));
}

// The host's folder of the SMTP/POP3 driver: it takes every mail.
class Folder : public MailFolderManager {
public:
    // Answers 1 for every mail; the server gets one such folder from the factory set below.
    int AddMail(const Mail&, MailFolder) override { return 1; }
};

TEST(MailBrowser, ListsWhatTheSmtpDriverFetchesFromDovecot)
{
    netkit_test::Dovecot pop3;
    ASSERT_TRUE(pop3.IsRunning());
    // Three mails that differ only in their number and their minute, so each row can be told
    // apart.
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(pop3.Deliver("From: Sender " + std::to_string(n) +
                                 " <s@example.org>\nTo: alice@example.org\nSubject: news " +
                                 std::to_string(n) + "\nMessage-ID: <" + std::to_string(n) +
                                 "@example.org>\nDate: Mon, 14 Dec 2026 10:2" + std::to_string(n) +
                                 ":30 +0000\nX-Priority: 1\n\nbody\n"));
    MailSystem system;
    MailInfo info;
    info.recvServer = pop3.Address();
    SmtpDriver driver(system, info);
    ASSERT_TRUE(driver.IsReady());
    std::unique_ptr<SmtpMailServer> owned = driver.NewServer("alice", "secret");
    SmtpMailServer& server = *owned;
    server.SetFolderManagerFactory([](const String&) { return std::make_unique<Folder>(); });

    MailBrowser browser(nullptr);
    ASSERT_TRUE(browser.Connect(server));
    ASSERT_EQ(browser.GetRowCount(), 3);
    // Newest first: row 0 shows mail 3, and row 2 shows mail 1.
    for (long row = 0; row < 3; ++row) {
        const std::string n = std::to_string(3 - row);
        const std::string text = RowText(browser, row);
        EXPECT_EQ(text.substr(0, text.find('|')), "Sender " + n + " <s@example.org>");
        EXPECT_EQ(text.substr(text.rfind('|') + 1), "news " + n);
        // The date cell is checked only for the time text that carries the minute.
        EXPECT_NE(text.find("10:2" + n + ":30"), std::string::npos) << text;
    }
}

TEST(MailReadOnlyDialog, ShowsPriorityReceiptSenderAndHandsOutTheChosenAttachment)
{
    SinkScope sink;
    MailSystem system;
    MailServer server(system);
    MailReadOnlyDialog dlg(nullptr, server);
    auto* priority = dlg.GetControl<Edit>(MailReadOnlyDialog::ED_PRIORITY);
    dlg.SetPriority(MAILPRIO_HIGH);
    EXPECT_EQ(priority->GetText(), "High");
    dlg.SetPriority(MailPriority(7));
    EXPECT_EQ(priority->GetText(), "High") << "other values leave the text";
    dlg.SetPriority(MAILPRIO_LOW);
    EXPECT_EQ(priority->GetText(), "Low");
    dlg.SetReceipt(true);
    EXPECT_FALSE(dlg.GetControl<FixedImage>(MailReadOnlyDialog::IMG_RECEIPT)->GetImage().IsEmpty());
    dlg.SetSenderName("Ann <ann@example.org>");
    // The group box reads "Sender: ", then the name, then a trailing space.
    EXPECT_EQ(dlg.GetControl<GroupBox>(MailReadOnlyDialog::GB_SENDER)->GetText(),
              "Sender: Ann <ann@example.org> ");

    // The attach button stays off until the first AppendAttach.
    EXPECT_FALSE(dlg.GetAttachButton()->IsEnabled());
    EXPECT_EQ(dlg.GetAttachFileName(), "");
    dlg.AppendAttach("/tmp/f1", "one.txt", false);
    // The third argument picks what a chosen item answers: true gives the display name
    // ("two.pdf"), false gives the path ("/tmp/f3"), as checked below.
    dlg.AppendAttach("/tmp/f2", "two.pdf", true);
    dlg.AppendAttach("/tmp/f3", "three.png", false);
    EXPECT_TRUE(dlg.GetAttachButton()->IsEnabled());
    ASSERT_EQ(dlg.GetAttachMenu()->GetItemCount(), 3);
    int chosen = 0;
    dlg.SetSelectHdl(Link([&](void*) { return long(++chosen); }));
    // menuAnswer is the 1-based item the sink picks when the menu opens; each Press calls the
    // select handler once.
    sink->menuAnswer = 2;
    dlg.GetAttachButton()->Press();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(dlg.GetAttachFileName(), "two.pdf");
    sink->menuAnswer = 3;
    dlg.GetAttachButton()->Press();
    EXPECT_EQ(dlg.GetAttachFileName(), "/tmp/f3");
}

} // namespace
} // namespace qk::mailtest
