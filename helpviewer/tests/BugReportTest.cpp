// The bug report: its mail (subject, body lines, line ends) by table, and the
// dialog driven through the frame against aiosmtpd on loopback: the exact
// mail received, a refused connection, a message refused at DATA, cancel.
#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "help/parser/HelpTokenList.h"
#include "help/view/HelpDoc.h"
#include "help/view/HelpSelection.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/BugReportMail.h"
#include "helpviewer/HelpBugRepper.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/HelpViewerIds.h"
#include "helpviewer/QkHApp.h"
#include "helpviewer/StatusWindow.h"
#include "helpviewer/tests/ViewerHome.h"
#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/ToolBox.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPixmap>

#include <chrono>
#include <filesystem>
#include <functional>

using namespace qk;
using namespace qk::viewer;
namespace fs = std::filesystem;

namespace {

// Every expected body below is built with this line of 48 equals signs, so the tests hold
// BugReportMail::Body to writing exactly it between the header lines and the user's comment.
const std::string SEPARATOR(48, '=');

// Each case runs a comment through Body and expects the fixed head (version, URL, anchor,
// separator) followed by the comment with each line end made CRLF. For "a\r\nb\rc", the CRLF
// stays, the lone CR becomes CRLF and the last line gets no line end, so the result is
// "a\r\nb\r\nc".
TEST(BugReportMail, BodyLinesAndLineEnds)
{
    struct Case {
        const char* comment;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\rc", "a\r\nb\r\nc"},
        {"\n.\n..x\n", "\r\n.\r\n..x\r\n"}, // dots stay as typed: the mailer stuffs them
        {"\r\n\r\n", "\r\n\r\n"},
    };
    // The same version, URL and anchor are used for every case, so only the comment part differs
    // between expectations.
    for (const Case& c : cases) {
        const String body = BugReportMail::Body(String("2.1"), String("file:///h/t.htm"),
                                                String("top"), String(c.comment));
        // The streamed comment names the failing case in the gtest output, since one test runs all
        // of them.
        EXPECT_EQ(body,
                  "Viewer: 2.1\r\nfile:///h/t.htm\r\ntop\r\n" + SEPARATOR + "\r\n" + c.expected)
            << c.comment;
    }
    // Line breaks in the URL or anchor cannot add lines above the separator.
    EXPECT_EQ(BugReportMail::Body(String("1"), String("u\r\nX: y"), String("a\nb"), String()),
              "Viewer: 1\r\nu  X: y\r\na b\r\n" + SEPARATOR + "\r\n");
}

// Subject puts "Bug: " before the base name of the file with its extension dropped. Each CR and LF
// becomes a space, so a name with line breaks cannot start a new header line.
TEST(BugReportMail, SubjectKeepsToOneLine)
{
    // For a file URL, the scheme and the folders are dropped along with ".qkh".
    EXPECT_EQ(BugReportMail::Subject(String("file:///usr/share/help/demo.qkh")), "Bug: demo");
    // "\r\n" becomes two spaces, and ".qkh" is still removed as the extension.
    EXPECT_EQ(BugReportMail::Subject(String("/x/evil\r\nBcc: a@b.qkh")), "Bug: evil  Bcc: a@b");
    // A name without an extension is kept whole.
    EXPECT_EQ(BugReportMail::Subject(String("/x/noext")), "Bug: noext");
}

// NearestAnchor(list, n) walks back from token n, counting token n itself, to the closest ANCHOR
// token and returns its text. It passes over the "end, 3" anchor and gives an empty string when no
// anchor is found.
TEST(BugReportMail, NearestAnchorBeforeTheSelection)
{
    // Indices: 0 "top", 1 "word", 2 "end, 3", 3 "more", 4 "later".
    HelpTokenList list;
    list.Append(std::make_unique<HelpToken>(HelpTokenKind::ANCHOR, String("top"), 0));
    list.Append(std::make_unique<HelpToken>(String("word")));
    list.Append(std::make_unique<HelpToken>(HelpTokenKind::ANCHOR, String("end, 3"), 0));
    list.Append(std::make_unique<HelpToken>(String("more")));
    list.Append(std::make_unique<HelpToken>(HelpTokenKind::ANCHOR, String("later"), 0));
    EXPECT_EQ(HelpBugRepper::NearestAnchor(list, 1), "top");
    // From 3: "more" is not an anchor, "end, 3" is passed over, "word" is not an anchor, and 0
    // gives "top".
    EXPECT_EQ(HelpBugRepper::NearestAnchor(list, 3), "top");   // "END, 3" passed over
    EXPECT_EQ(HelpBugRepper::NearestAnchor(list, 4), "later"); // the first token counts
    // An index past the end still finds the last anchor.
    EXPECT_EQ(HelpBugRepper::NearestAnchor(list, 99), "later");
    // An empty list has no anchor to return.
    EXPECT_EQ(HelpBugRepper::NearestAnchor(HelpTokenList(), 0), "");
}

// Runs the report dialog by a script; message boxes are recorded and
// answered OK.
struct ScriptSink : InteractionSink {
    // Only a HelpBugRepper dialog is run. Any other dialog, or a missing script, returns
    // RET_CANCEL without running anything. Otherwise the dialog's own result after the script is
    // returned, so a Send that finished shows as its result.
    short ExecuteDialog(Dialog& d) override
    {
        auto* dlg = dynamic_cast<HelpBugRepper*>(&d);
        if (!dlg || !script)
            return RET_CANCEL;
        script(*dlg);
        return d.GetResult();
    }
    // Each box is recorded with its kind and text and answered RET_OK, so the code that showed it
    // goes on as if the user confirmed.
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.push_back({box.GetKind(), box.GetMessText()});
        return RET_OK;
    }
    // File and print dialogs always report that nothing was chosen.
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }

    // Set by each test before it presses the bug button; the lambda captures that test's locals.
    std::function<void(HelpBugRepper&)> script;
    // Boxes are kept in the order shown. Tests that reuse the sink across cases clear it first.
    std::vector<std::pair<MessBoxKind, String>> boxes;
};

// libmailcore is linked, so the help library finds the internet library's
// loader; a suite ini makes the session.
class BugReportTest : public ::testing::Test {
protected:
    // The sink is installed before anything can show a box. The spool folder is created before the
    // server starts, because the server script is given that folder (and the "{port}" argument) on
    // its command line.
    void SetUp() override
    {
        PrepareViewerHome(m_dir);
        test::WriteFile(m_dir.File("config/zorpa.ini"), "[INet-UNIX]\n");
        auto sink = std::make_unique<ScriptSink>();
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));
        fs::create_directories(m_dir.File("spool"));
        m_smtp = std::make_unique<netkit_test::LocalServer>(
            std::vector<std::string>{std::string(NETKIT_TEST_DIR) + "/servers/smtp_server.py",
                                     "{port}", m_dir.File("spool")});
        // An ASSERT failing in SetUp skips the test body, so no test runs without its SMTP server.
        ASSERT_TRUE(m_smtp->IsRunning());
    }
    void TearDown() override
    {
        // The app is torn down while the recording sink is still installed, and only then is the
        // sink removed.
        m_app.Teardown();
        InteractionSink::Set(nullptr);
    }

    // Writes zhelp.ini before the app starts. It turns the bug reporter on, points it at the
    // loopback server and sets the sender domain and the default recipient. An empty sendBugsTo
    // leaves BugMailTo as the recipient; a value replaces it, as the envelope checks show.
    void Settings(uint16_t port, const char* sendBugsTo)
    {
        test::WriteFile(
            m_dir.File("config/zhelp.ini"),
            "[Debug]\nHelpBugRepper=TRUE\nBugMailServer=127.0.0.1:" + std::to_string(port) +
                "\nBugMailDomain=example.org\nBugMailTo=authors@example.org\n"
                "SendBugsTo=" +
                sendBugsTo + "\n");
    }

    // Opens `file` on its reading topic with a selection over tokens 3..5
    // and an anchor put in front of it.
    HelpDocMDI* OpenWithSelection(const char* file)
    {
        // The second parameter opens the document at topic 300 rather than the start topic.
        EXPECT_TRUE(m_app.Start({String(m_dir.File(file)), String("300")}));
        HelpDocMDI* win = m_app.GetFrame()->GetDocWindows().at(0);
        HelpDoc* shown = win->GetHelpWin()->GetMainView()->GetDoc();
        // With an anchor at index 0, the nearest anchor before the selection is "reading", which
        // becomes the third line of the mail body.
        shown->pTokenList->Insert(
            0, std::make_unique<HelpToken>(HelpTokenKind::ANCHOR, String("reading"), 0));
        auto sel = std::make_unique<HelpSelection>(0, 10, Point(0, 10), 5, 0);
        // Moves the selection start to token 3, after the inserted anchor, so NearestAnchor walks
        // back to it.
        sel->aStart.nToken = 3;
        // The document takes ownership of the selection.
        shown->ChangeSelection(std::move(sel));
        return win;
    }

    // The bug-report button of the document's toolbox, as the user presses it.
    static void PressBugButton(HelpDocMDI* win)
    {
        // SelectItem fails when the toolbox has no such item. Being an ASSERT in a helper, the
        // failure returns from this function only, not from the calling test.
        ASSERT_TRUE(win->GetHelpWin()->GetToolBox()->SelectItem(TB_BUG_REPORT));
    }

    // Types `comment`, presses Send and runs the loop until the dialog ended
    // or a message box came.
    // With `picture`, the dialog with its status window is saved there once
    // the transfer started.
    static void SendAndWait(HelpBugRepper& dlg, const char* comment, ScriptSink& sink,
                            const char* picture = nullptr)
    {
        // The comment is set before Send, so the mail body carries it.
        dlg.GetControl(HelpBugRepper::ID_COMMENT)->SetText(String(comment));
        dynamic_cast<Button*>(dlg.GetControl(HelpBugRepper::ID_SEND))->Press();
        if (picture) {
            // Updated before the grab, so the status window's current content is in the saved
            // picture.
            dlg.GetStatusWindow()->Update();
            EXPECT_TRUE(dlg.GetQDialog()->grab().save(QString::fromUtf8(picture)));
        }
        // The wait ends when the result leaves RET_CANCEL (the report went out), when any box
        // appears (an error or a notice), or after 20 seconds. Reaching the deadline is not a
        // failure here; the callers check what happened.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (dlg.GetResult() == RET_CANCEL && sink.boxes.empty() &&
               std::chrono::steady_clock::now() < deadline)
            Application::Reschedule();
    }

    // Only the .eml files the server wrote count. They come in directory order, so tests that read
    // a mail first check there is exactly one.
    [[nodiscard]] std::vector<std::string> Spooled() const
    {
        std::vector<std::string> mails;
        for (const auto& e : fs::directory_iterator(m_dir.File("spool")))
            if (e.path().extension() == ".eml")
                mails.push_back(test::ReadFile(e.path()));
        return mails;
    }

    // Members are destroyed in reverse order: the app first, then the SMTP server, and the scratch
    // folder last, after everything that used it.
    test::TempDir m_dir{"qkbugreport"};
    std::unique_ptr<netkit_test::LocalServer> m_smtp;
    QkHApp m_app;
    // Not owned; InteractionSink holds the sink from SetUp until TearDown.
    ScriptSink* m_sink = nullptr;
};

} // namespace

// The whole path: dialog, transfer, and the server's copy of the mail, checked header by header
// and then the body byte for byte.
TEST_F(BugReportTest, TheServerReceivesTheExactMail)
{
    Settings(m_smtp->Port(), "");
    HelpDocMDI* win = OpenWithSelection("demo.qkh");
    bool statusShown = false;
    m_sink->script = [&](HelpBugRepper& dlg) {
        // The URL handed to the dialog carries no '#' fragment.
        EXPECT_EQ(dlg.GetURL().find('#'), String::npos);
        SendAndWait(dlg, "The second step is wrong.\n.\nSee: x\n", *m_sink,
                    QK_TEST_BIN_DIR "/helpviewer-bugreport.png");
        // Set to true only if the status window is hidden again once SendAndWait returns.
        statusShown = !dlg.GetStatusWindow()->IsVisible(); // hidden again at the end
    };
    PressBugButton(win);
    // When a box did come, its text is printed to show why.
    EXPECT_TRUE(m_sink->boxes.empty()) << m_sink->boxes.front().second;
    EXPECT_TRUE(statusShown);

    const auto mails = Spooled();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    // rfind with position 0 tests that the mail starts with this line. The sender is ZHELP at
    // BugMailDomain, and the recipient comes from BugMailTo because SendBugsTo is empty.
    EXPECT_EQ(mail.rfind("X-Envelope: ZHELP@example.org -> authors@example.org\r\n", 0), 0u)
        << mail;
    EXPECT_NE(mail.find("\r\nFrom: ZHELP@example.org\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("\r\nTo: authors@example.org\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("\r\nSubject: Bug: demo\r\n"), std::string::npos) << mail;
    // The headers end at the first empty line, so the body starts four bytes after it.
    const size_t body = mail.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    const Topic* topic = win->GetDocInfo()->pTopicTable->GetCurObject();
    // The body holds the version, the current topic's URL, the inserted anchor, the separator, and
    // the comment in CRLF form. The lone "." line arrives as typed.
    EXPECT_EQ(mail.substr(body + 4), "Viewer: 1.0\r\n" + topic->aURL + "\r\nreading\r\n" +
                                         SEPARATOR +
                                         "\r\nThe second step is wrong.\r\n.\r\n"
                                         "See: x\r\n");
}

// A non-empty SendBugsTo becomes the envelope recipient. A file name holding a line feed and
// "Bcc:" must stay inside the Subject header.
TEST_F(BugReportTest, SendBugsToOverridesAndAFileNameCannotAddHeaders)
{
    Settings(m_smtp->Port(), "helpdesk@example.org");
    // The file system accepts a line feed in a name, so the hostile name is a real copy of the
    // demo file.
    fs::copy_file(m_dir.File("demo.qkh"), m_dir.File("x\nBcc: spy@example.org.qkh"));
    HelpDocMDI* win = OpenWithSelection("x\nBcc: spy@example.org.qkh");
    m_sink->script = [&](HelpBugRepper& dlg) { SendAndWait(dlg, "c", *m_sink); };
    PressBugButton(win);
    const auto mails = Spooled();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].rfind("X-Envelope: ZHELP@example.org -> helpdesk@example.org\r\n", 0), 0u);
    // No line of the mail may start with "Bcc:".
    EXPECT_EQ(mails[0].find("\nBcc:"), std::string::npos) << mails[0];
    // The line feed became a single space inside the subject.
    EXPECT_NE(mails[0].find("Subject: Bug: x Bcc: spy@example"), std::string::npos) << mails[0];
}

// Three failures, each ending with one Error box, the dialog idle with Send disabled and Cancel
// enabled, the status window hidden, and nothing spooled. The server's answer is chosen by the
// recipient address.
TEST_F(BugReportTest, FailuresLeaveOnlyCancel)
{
    struct Case {
        const char* name;
        bool serverStopped;
        const char* sendBugsTo;
        const char* expectedText; // in the error box
    } cases[] = {
        {"connection refused", true, "", ""},
        {"554 on DATA", false, "reject@example.org", "message refused"},
        {"recipient refused", false, "refuse@example.org", "no such user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FreePort gives a port where nothing listens, so the connection is refused.
        const uint16_t port =
            c.serverStopped ? netkit_test::LocalServer::FreePort() : m_smtp->Port();
        Settings(port, c.sendBugsTo);
        // The sink persists across cases, so boxes from the previous case are dropped first.
        m_sink->boxes.clear();
        HelpDocMDI* win = OpenWithSelection("demo.qkh");
        // Stays -1 if the script never runs, which fails the check below.
        short result = -1;
        m_sink->script = [&](HelpBugRepper& dlg) {
            SendAndWait(dlg, "comment", *m_sink);
            EXPECT_EQ(dlg.GetState(), HelpBugRepper::STATE_IDLE);
            EXPECT_FALSE(dlg.GetControl(HelpBugRepper::ID_SEND)->IsEnabled());
            EXPECT_TRUE(dlg.GetControl(HelpBugRepper::ID_CANCEL)->IsEnabled());
            EXPECT_FALSE(dlg.GetStatusWindow()->IsVisible());
            // Nothing more arrives later.
            for (int i = 0; i < 20; ++i)
                Application::Reschedule();
            // After a failure, Cancel is the only way out, and it leaves RET_CANCEL as the result.
            dynamic_cast<Button*>(dlg.GetControl(HelpBugRepper::ID_CANCEL))->Press();
            result = dlg.GetResult();
        };
        PressBugButton(win);
        EXPECT_EQ(result, RET_CANCEL);
        ASSERT_EQ(m_sink->boxes.size(), 1u);
        EXPECT_EQ(m_sink->boxes[0].first, MessBoxKind::Error);
        EXPECT_NE(m_sink->boxes[0].second.find(c.expectedText), String::npos)
            << m_sink->boxes[0].second;
        EXPECT_TRUE(Spooled().empty());
        // Each case ends the app so the next one starts it fresh with its own settings; TearDown
        // ends it again at the end.
        m_app.Teardown();
    }
}

// The slow recipient keeps the transfer open long enough to cancel it. Cancel must return the
// dialog to idle at once and show exactly one Info box.
TEST_F(BugReportTest, CancelDuringTheTransferAbortsAndSaysSo)
{
    Settings(m_smtp->Port(), "slow@example.org"); // RCPT answered after 3 s
    HelpDocMDI* win = OpenWithSelection("demo.qkh");
    m_sink->script = [&](HelpBugRepper& dlg) {
        dlg.GetControl(HelpBugRepper::ID_COMMENT)->SetText(String("c"));
        dynamic_cast<Button*>(dlg.GetControl(HelpBugRepper::ID_SEND))->Press();
        // No deadline: the test hangs if sending never starts.
        while (dlg.GetState() != HelpBugRepper::STATE_SENDING)
            Application::Reschedule();
        dynamic_cast<Button*>(dlg.GetControl(HelpBugRepper::ID_CANCEL))->Press();
        EXPECT_EQ(dlg.GetState(), HelpBugRepper::STATE_IDLE);
    };
    PressBugButton(win);
    ASSERT_EQ(m_sink->boxes.size(), 1u);
    EXPECT_EQ(m_sink->boxes[0].first, MessBoxKind::Info);
    EXPECT_EQ(m_sink->boxes[0].second, "Sending the report was cancelled.");
}

// Started without OpenWithSelection, the document has no selection, so the button must give one
// Info box and never run the dialog.
TEST_F(BugReportTest, WithoutASelectionOnlyTheNotice)
{
    Settings(m_smtp->Port(), "");
    ASSERT_TRUE(m_app.Start({String(m_dir.File("demo.qkh"))}));
    m_sink->script = [](HelpBugRepper&) { ADD_FAILURE() << "no dialog without a selection"; };
    PressBugButton(m_app.GetFrame()->GetDocWindows().at(0));
    ASSERT_EQ(m_sink->boxes.size(), 1u);
    EXPECT_EQ(m_sink->boxes[0].first, MessBoxKind::Info);
}
