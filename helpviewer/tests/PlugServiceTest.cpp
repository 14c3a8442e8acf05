// The plug-in service in-process under xcb (run by ctest under xvfb-run;
// skipped on other platforms), with the plughost example as the host
// processes: one document window per host, the topic of a digits-only
// fragment, and closing the viewer first: one question, each host told
// once (13, 0), nothing told when the answer is No.
#include "help/HelpDLL.h"
#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/HelpPlugService.h"
#include "helpviewer/QkHApp.h"
#include "helpviewer/tests/ViewerHome.h"
#include "platform/os/OProcess.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <signal.h>
#include <sys/wait.h>

using namespace qk;
using namespace qk::viewer;
namespace fs = std::filesystem;

namespace {

struct QuestionSink : InteractionSink {
    short ExecuteDialog(Dialog&) override { return RET_CANCEL; }
    short ExecuteMessBox(MessBox& box) override
    {
        boxes.push_back(box.GetMessText());
        return answer;
    }
    bool ExecuteFileDialog(FileDialog&) override { return false; }
    bool ExecutePrintDialog(PrintDialog&) override { return false; }
    short answer = RET_NO;
    std::vector<String> boxes;
};

// A plughost process; its output goes to a file.
class Host {
public:
    // `closeAfter`: milliseconds after the answer until the host closes its
    // window ("-1": it stays).
    Host(const std::string& dir, const std::string& name, const std::string& url,
         const char* closeAfter = "-1")
        : m_out(dir + "/" + name + ".out"),
          m_process("/bin/sh",
                    {"-c",
                     "exec \"$0\" --viewer /bin/false --close-after \"$3\" \"$1\" > \"$2\" 2>&1",
                     QK_TEST_BIN_DIR "/bin/plughost", url, m_out, closeAfter})
    {
        m_process.execute();
    }
    ~Host()
    {
        if (!m_ended) {
            ::kill(m_process.getPid(), SIGTERM);
            m_process.join();
        }
    }
    [[nodiscard]] std::string Output() const
    {
        return fs::exists(m_out) ? test::ReadFile(m_out) : std::string();
    }
    void Kill() { ::kill(m_process.getPid(), SIGKILL); }
    // Waits (running the loop) until the host ended; its exit status.
    int Join()
    {
        m_ended = true;
        return m_process.join();
    }

private:
    std::string m_out;
    OProcess m_process;
    bool m_ended = false;
};

bool RunUntil(const std::function<bool()>& done, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        Application::Reschedule();
    return done();
}

class PlugServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareViewerHome(m_dir);
        auto sink = std::make_unique<QuestionSink>();
        m_sink = sink.get();
        InteractionSink::Set(std::move(sink));
        ASSERT_TRUE(m_app.Start({String("/EMBEDDING")}));
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "windows of other programs need xcb";
    }
    void TearDown() override
    {
        m_app.Teardown();
        InteractionSink::Set(nullptr);
    }

    [[nodiscard]] size_t Frames() const { return m_app.GetPlugService()->GetFrameCount(); }
    [[nodiscard]] HelpMainWin& Frame() const { return *m_app.GetFrame(); }

    test::TempDir m_dir{"qkplug"};
    QkHApp m_app;
    QuestionSink* m_sink = nullptr;
};

} // namespace

TEST_F(PlugServiceTest, OneWindowPerHostAndTheViewerClosingTellsEachHostOnce)
{
    Host first(m_dir.Path(), "first", m_dir.File("demo.qkh") + "#300");
    ASSERT_TRUE(RunUntil([&] { return first.Output().find("loaded ") != std::string::npos; }))
        << first.Output();
    Host second(m_dir.Path(), "second", m_dir.File("demo.qkh") + "#3x0");
    ASSERT_TRUE(RunUntil([&] { return second.Output().find("loaded ") != std::string::npos; }))
        << second.Output();
    EXPECT_NE(first.Output().find("loaded 1\n"), std::string::npos) << first.Output();
    EXPECT_NE(second.Output().find("loaded 2\n"), std::string::npos) << second.Output();

    // Two hosts on one file: two hidden document windows, none counted as
    // the user's.
    ASSERT_EQ(Frame().GetDocWindows().size(), 2u);
    EXPECT_EQ(Frame().GetHelpWindowCount(false), 0u);
    const HelpDocMDI* a = Frame().GetDocWindows()[0];
    const HelpDocMDI* b = Frame().GetDocWindows()[1];
    EXPECT_TRUE(a->IsPlugFrame() && b->IsPlugFrame());
    EXPECT_FALSE(a->IsVisible() || b->IsVisible());
    EXPECT_EQ(a->GetDocInfo()->pTopicTable->GetCurKey(), 300u);
    EXPECT_EQ(b->GetDocInfo()->pTopicTable->GetCurKey(), 100u); // letters: the start topic

    // No: everything stays, nobody is told.
    m_sink->answer = RET_NO;
    EXPECT_FALSE(Frame().Close());
    EXPECT_EQ(m_sink->boxes.size(), 1u);
    for (int i = 0; i < 50; ++i)
        Application::Reschedule();
    EXPECT_EQ(Frame().GetDocWindows().size(), 2u);
    EXPECT_EQ(first.Output().find("notice"), std::string::npos);

    // Yes: one question for both, each host told once and closing.
    m_sink->answer = RET_YES;
    m_sink->boxes.clear();
    EXPECT_TRUE(Frame().Close());
    EXPECT_EQ(m_sink->boxes.size(), 1u);
    EXPECT_EQ(first.Join(), 0) << first.Output();
    EXPECT_EQ(second.Join(), 0);
    for (Host* h : {&first, &second}) {
        const std::string out = h->Output();
        EXPECT_NE(out.find("notice 13 0\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("notice"), out.rfind("notice")) << out;
    }
}

TEST_F(PlugServiceTest, AHostClosingEndsItsFrameAndTheLastOneTheViewer)
{
    // With the user's own window open the viewer stays.
    ASSERT_TRUE(Frame().OpenDocMDI(String(m_dir.File("demo.qkh")), nullptr, nullptr, false));
    Host host(m_dir.Path(), "host", m_dir.File("demo.qkh"), "500");
    ASSERT_TRUE(RunUntil([&] { return Frames() == 1; }));
    EXPECT_EQ(Frame().GetDocWindows().size(), 2u); // the user's window is not taken
    ASSERT_TRUE(RunUntil([&] { return Frames() == 0; }));
    EXPECT_EQ(host.Join(), 0) << host.Output();
    ASSERT_EQ(Frame().GetDocWindows().size(), 1u);
    EXPECT_FALSE(Frame().GetDocWindows()[0]->IsPlugFrame());
    EXPECT_TRUE(Frame().IsVisible());

    // Without it, the last frame's end closes the frame.
    delete Frame().GetDocWindows()[0];
    Host last(m_dir.Path(), "last", m_dir.File("demo.qkh"), "500");
    ASSERT_TRUE(RunUntil([&] { return Frames() == 1; }));
    ASSERT_TRUE(RunUntil([&] { return Frames() == 0; }));
    EXPECT_EQ(last.Join(), 0);
    EXPECT_TRUE(Frame().GetDocWindows().empty());
    EXPECT_FALSE(Frame().IsVisible());
}

// A host that dies without a word (SIGKILL) takes its window with it: the
// service notices and closes the help window it showed there.
TEST_F(PlugServiceTest, AHostKilledLosesItsHelpWindow)
{
    ASSERT_TRUE(Frame().OpenDocMDI(String(m_dir.File("demo.qkh")), nullptr, nullptr, false));
    Host host(m_dir.Path(), "killed", m_dir.File("demo.qkh") + "#300");
    ASSERT_TRUE(RunUntil([&] { return Frames() == 1; })) << host.Output();
    ASSERT_EQ(Frame().GetDocWindows().size(), 2u);
    host.Kill();
    host.Join();
    EXPECT_TRUE(RunUntil([&] { return Frames() == 0; }, 10));
    ASSERT_EQ(Frame().GetDocWindows().size(), 1u);
    EXPECT_FALSE(Frame().GetDocWindows()[0]->IsPlugFrame());
    EXPECT_TRUE(Frame().IsVisible());
}
