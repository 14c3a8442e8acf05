// The core mailer driven by the platform's event loop, the way the mail
// driver waits for it: a loop of Application::Reschedule until the callback
// came. The mailer's sources run in Qt's loop, and the wait sleeps there
// instead of spinning a core (the server takes 3 s over one recipient).
#include "mail/INetWrapper.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/QkMemoryStream.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

using namespace qk;

namespace {

std::vector<int> g_codes;

int Callback(INetCoreMailer*, int code, String*, void*, void*)
{
    g_codes.push_back(code);
    return 0;
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Reschedules until `count` callbacks came (or 20 s passed).
bool WaitFor(size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_codes.size() < count && std::chrono::steady_clock::now() < deadline)
        Application::Reschedule();
    return g_codes.size() >= count;
}

TEST(MailerUnderTheEventLoop, WaitingByReschedulingSleeps)
{
    ASSERT_TRUE(Application::EnsureQt());
    test::TempDir spool("loopspool");
    netkit_test::LocalServer smtp(
        {std::string(NETKIT_TEST_DIR) + "/servers/smtp_server.py", "{port}", spool.Path()});
    ASSERT_TRUE(smtp.IsRunning());
    INetWrapper wrapper;
    INetSessionRef session(wrapper.NewINetSession());
    ASSERT_TRUE(session);
    std::unique_ptr<INetCoreMailer> mailer = session->NewMailer();
    const String server("127.0.0.1:" + std::to_string(smtp.Port()));
    ASSERT_TRUE(mailer->OpenSendConnection(server, &Callback, nullptr));
    ASSERT_TRUE(WaitFor(1));
    ASSERT_EQ(g_codes[0], 220);

    auto message = mailer->NewMessage();
    message->SetFrom(String("loop@example.org"));
    message->SetTo(String("slow@example.org"));
    message->SetSubject(String("waiting"));
    QkMemoryStream body;
    body.Write("x\r\n", 3);
    body.Seek(0);
    message->SetDocumentStream(&body);
    ASSERT_TRUE(mailer->SendMessage(*message, &Callback, nullptr));
    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor(2));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = CpuSeconds() - cpuStart;
    EXPECT_EQ(g_codes[1], 250);
    EXPECT_GT(wall, 2.5);
    EXPECT_LT(cpu, wall / 4) << "the wait loop spins: " << cpu << " s CPU in " << wall << " s";
    mailer.reset();
    session.reset();
}

} // namespace
