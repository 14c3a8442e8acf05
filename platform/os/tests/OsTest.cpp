// The operating-system layer against the real kernel: exact-count transfers
// over socket pairs, reads across a receive period, a write to a closed peer,
// the acceptor's stop with a blocked handler and its start after a stop, a
// started program's environment and inherited socket, and the profile search
// path.
#include "platform/os/OAcceptor.h"
#include "platform/os/OInetSocketAddr.h"
#include "platform/os/OProcess.h"
#include "platform/os/OProfile.h"
#include "platform/os/OSemaphore.h"
#include "platform/os/OStreamSocket.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace qk;
using namespace std::chrono_literals;

TEST(OsSemaphore, TimedAcquireGivesUpAndReleaseWakes)
{
    OSemaphore s;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.acquireFor(50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms);
    std::thread t([&] { s.release(); });
    EXPECT_TRUE(s.acquireFor(5000ms));
    t.join();
    EXPECT_FALSE(s.tryAcquire());
}

TEST(OsSocket, ExactCountTransfersLargerThanTheSocketBuffer)
{
    OStreamSocket a, b;
    ASSERT_TRUE(OStreamSocket::makePair(a, b));
    a.setSendBufferSize(4096);
    std::string sent(3 << 20, '\0');
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = char(i * 7);
    std::thread writer([&] {
        iovec v[2] = {{sent.data(), 1000}, {sent.data() + 1000, sent.size() - 1000}};
        EXPECT_TRUE(a.writev(v, 2));
    });
    std::string got(sent.size(), '\0');
    EXPECT_EQ(b.read(got.data(), got.size()), got.size());
    writer.join();
    EXPECT_EQ(got, sent);
    // End of stream: a short count, then a time-out on a silent peer.
    char c;
    OStreamSocket x, y;
    ASSERT_TRUE(OStreamSocket::makePair(x, y));
    EXPECT_EQ(y.read(&c, 1, 50ms), 0u);
    x.close();
    EXPECT_EQ(y.read(&c, 1), 0u);
}

TEST(OsSocket, ReceivePeriodEndsOnlyThePeriodicRead)
{
    OStreamSocket a, b;
    ASSERT_TRUE(OStreamSocket::makePair(a, b));
    ASSERT_TRUE(b.setReceivePeriod(20ms));
    char buffer[8];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(b.readInPeriod(buffer, sizeof buffer), OStreamSocket::WOULD_BLOCK);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 15ms);
    // Exact and partial reads wait across periods for bytes that come late.
    std::thread writer([&] {
        std::this_thread::sleep_for(70ms);
        a.write("ab", 2);
        std::this_thread::sleep_for(70ms);
        a.write("cd", 2);
        std::this_thread::sleep_for(70ms);
        a.write("e", 1);
    });
    EXPECT_EQ(b.read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(b.readSome(buffer, sizeof buffer), 1u);
    writer.join();
    a.close();
    EXPECT_EQ(b.readInPeriod(buffer, sizeof buffer), 0); // end of stream
}

TEST(OsSocket, WriteToClosedPeerFailsWithoutSignal)
{
    OStreamSocket a, b;
    ASSERT_TRUE(OStreamSocket::makePair(a, b));
    b.close();
    std::string data(1 << 16, 'x');
    // Without MSG_NOSIGNAL this would end the test program with SIGPIPE.
    EXPECT_FALSE(a.write(data.data(), data.size()));
}

namespace {

struct BlockingFactory : IAcceptHandlerFactory, IAcceptHandler {
    std::atomic<int> connections{0};
    std::atomic<bool> stopping{false};
    IAcceptHandler* createHandler() override { return this; }
    void destroyHandler(IAcceptHandler*) override {}
    int onConnection(OStreamSocket& socket, const OSocketAddr&) override
    {
        ++connections;
        char c;
        while (!stopping && socket.read(&c, 1, 20ms) == 0) {
        }
        return 0;
    }
};

} // namespace

TEST(OsAcceptor, AcceptsOnLoopbackAndStopsWithBlockedHandlers)
{
    BlockingFactory factory;
    OAcceptor acceptor(factory, OInetSocketAddr::loopback(0));
    ASSERT_TRUE(acceptor.acceptConnections(2));
    const uint16_t port = acceptor.getLocalAddr().getPort();
    ASSERT_NE(port, 0);
    std::vector<OStreamSocket> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(OStreamSocket::connect(OInetSocketAddr::loopback(port), 2000ms));
    for (auto& c : clients)
        EXPECT_TRUE(c.isValid());
    // Two handler threads at most: the third connection waits in the backlog.
    // Wait for the two (a busy machine starts threads late), then give a
    // third the time it would need to show up.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (factory.connections.load() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(factory.connections.load(), 2);
    factory.stopping = true;
    acceptor.stop();
    EXPECT_EQ(factory.connections.load(), 2);
}

namespace {

// Greets every connection with one byte.
struct GreetingFactory : IAcceptHandlerFactory, IAcceptHandler {
    std::atomic<int> connections{0};
    IAcceptHandler* createHandler() override { return this; }
    void destroyHandler(IAcceptHandler*) override {}
    int onConnection(OStreamSocket& socket, const OSocketAddr&) override
    {
        ++connections;
        const char hello = 'h';
        return socket.write(&hello, 1) ? 0 : -1;
    }
};

} // namespace

// An acceptor started again after stop() serves its connections like a new one.
TEST(OsAcceptor, StartsAgainAfterStop)
{
    for (const auto mode : {OAcceptor::Handlers::OWN_THREAD, OAcceptor::Handlers::ACCEPT_THREAD}) {
        GreetingFactory factory;
        OAcceptor acceptor(factory, OInetSocketAddr::loopback(0));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(acceptor.acceptConnections(4, mode)) << round;
            const uint16_t port = acceptor.getLocalAddr().getPort();
            for (int i = 0; i < 2; ++i) {
                OStreamSocket client =
                    OStreamSocket::connect(OInetSocketAddr::loopback(port), 2000ms);
                ASSERT_TRUE(client.isValid());
                char got = 0;
                EXPECT_EQ(client.read(&got, 1, 5000ms), 1u)
                    << "round " << round << ", client " << i;
                EXPECT_EQ(got, 'h');
            }
            acceptor.stop();
        }
        EXPECT_EQ(factory.connections.load(), 4);
    }
}

TEST(OsProcess, StartsByArgumentVectorWithEnvironmentAndSocket)
{
    OStreamSocket mine, theirs;
    ASSERT_TRUE(OStreamSocket::makePair(mine, theirs));
    // The child writes its variable into the handed-over socket; "$X" is
    // expanded by the child's own shell, never by us.
    OProcess p("/bin/sh", {"-c", "printf '%s' \"$GREETING\" >&$QK_IO_RESOURCE_FD", "a b"});
    p.addEnviroment("GREETING", "hello; rm -rf /");
    p.provideIOResource(theirs.fd());
    ASSERT_TRUE(p.execute());
    theirs.close();
    EXPECT_EQ(WEXITSTATUS(p.join()), 0);
    std::string got(64, '\0');
    got.resize(mine.read(got.data(), got.size(), 2000ms));
    EXPECT_EQ(got, "hello; rm -rf /");

    OProcess missing("/nonexistent/program");
    EXPECT_FALSE(missing.execute());
    EXPECT_EQ(OProcess::splitArguments("  -a  b\tc "), (std::vector<std::string>{"-a", "b", "c"}));
}

TEST(OsProfile, FoundOnTheSearchPathWithSections)
{
    test::TempDir user("user"), system("system");
    setenv("XDG_CONFIG_HOME", user.Path().c_str(), 1);
    setenv("XDG_CONFIG_DIRS", ("/nonexistent:" + system.Path()).c_str(), 1);
    EXPECT_EQ(OProfile::getProfileName("prof"), "");
    system.Write("prof.ini", "[Calc.Office]\nURL=tarvo://h:1\nTimeout=\n");
    EXPECT_EQ(OProfile::getProfileName("prof"), system.File("prof.ini"));
    user.Write("prof.ini", "[other]\nA=1\n");
    EXPECT_EQ(OProfile::getProfileName("prof"), user.File("prof.ini"));

    OProfile profile;
    ASSERT_TRUE(profile.open(system.File("prof.ini")));
    EXPECT_EQ(profile.getSectionEntries("calc.office").size(), 2u);
    EXPECT_TRUE(profile.getSectionEntries("nothing").empty());
    EXPECT_EQ(profile.readString("calc.office", "url"), "tarvo://h:1");
    EXPECT_EQ(profile.readString("calc.office", "Missing", "d"), "d");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CONFIG_DIRS");
}
