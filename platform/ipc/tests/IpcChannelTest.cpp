// The per-user channel end to end: socket mode, one listener, requests
// delivered with their sender, a handler that closes the server, stale
// sockets, start-and-retry, and peers of another user refused.
#include "platform/ipc/IpcClient.h"
#include "platform/ipc/IpcServer.h"
#include "platform/ipc/IpcSocketPath.h"
#include "platform/tools/testing/TempDir.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace qk;

namespace {

class IpcChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Application::EnsureQt());
        ::setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    // Runs the event loop until `done` or five seconds passed.
    template <typename Pred> static bool Spin(Pred done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Application::Reschedule();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    static IpcRequest Request(const char* event, const char* app)
    {
        IpcRequest r;
        r.event = String(event);
        r.data = "payload";
        r.sender = IpcClient::OwnAddress(String(app));
        return r;
    }

    test::TempDir m_dir{"qkipc"};
};

} // namespace

TEST_F(IpcChannelTest, DeliversRequestsWithTheirSenderToTheOneListener)
{
    IpcServer server;
    std::vector<IpcRequest> got;
    server.SetRequestHdl([&](const IpcRequest& r) { got.push_back(r); });
    ASSERT_EQ(server.Listen(String("qktest")), IpcServer::ListenResult::LISTENING)
        << server.GetError();
    EXPECT_EQ(server.GetPath(), m_dir.File("qktest.sock"));
    struct stat st {};
    ASSERT_EQ(::lstat(server.GetPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    IpcServer second;
    EXPECT_EQ(second.Listen(String("qktest")), IpcServer::ListenResult::RUNNING_ELSEWHERE);

    std::atomic<int> sent{0};
    std::thread client([&] {
        sent += IpcClient::Send(String("qktest"), Request("HELP_ON_HELP", "editor"));
        sent += IpcClient::Send(String("qktest"), Request("Open", "mail"));
    });
    EXPECT_TRUE(Spin([&] { return got.size() == 2; }));
    client.join();
    EXPECT_EQ(sent, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].event, "HELP_ON_HELP");
    EXPECT_EQ(got[0].sender.application, "editor");
    EXPECT_EQ(got[0].sender.pid, uint32_t(::getpid()));
    EXPECT_EQ(got[1].sender.application, "mail");
    EXPECT_EQ(got[1].data, "payload");
}

TEST_F(IpcChannelTest, PostsApplicationEventsByDefault)
{
    struct App : Application {
        void AppEvent(const ApplicationEvent& e) override { events.push_back(e); }
        std::vector<ApplicationEvent> events;
    } app;
    IpcServer server;
    ASSERT_EQ(server.Listen(String("qktest")), IpcServer::ListenResult::LISTENING);
    std::thread client([] { IpcClient::Send(String("qktest"), Request("HELP_QKAPPQUIT", "ed")); });
    EXPECT_TRUE(Spin([&] { return !app.events.empty(); }));
    client.join();
    ASSERT_EQ(app.events.size(), 1u);
    EXPECT_EQ(app.events[0].GetEvent(), "HELP_QKAPPQUIT");
    EXPECT_EQ(app.events[0].GetAppAddress(), IpcClient::OwnAddress(String("ed")));
}

// A handler may close the server that hands it the request (an application
// that quits on a request): the connection it came on goes with it.
TEST_F(IpcChannelTest, HandlerMayCloseTheServer)
{
    IpcServer server;
    int got = 0;
    server.SetRequestHdl([&](const IpcRequest&) {
        ++got;
        server.Close();
    });
    ASSERT_EQ(server.Listen(String("qktest")), IpcServer::ListenResult::LISTENING);
    std::thread client([] { IpcClient::Send(String("qktest"), Request("HELP_QKAPPQUIT", "ed")); });
    EXPECT_TRUE(Spin([&] { return got > 0; }));
    client.join();
    EXPECT_EQ(got, 1);
    EXPECT_FALSE(server.IsListening());
    EXPECT_EQ(server.GetConnectionCount(), 0u);
    struct stat st {};
    EXPECT_NE(::lstat(m_dir.File("qktest.sock").c_str(), &st), 0);
}

TEST_F(IpcChannelTest, StaleSocketIsReplacedAndTheSocketGoesWithTheServer)
{
    const std::string path = m_dir.File("qktest.sock");
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd); // the file stays, nothing listens
    }
    EXPECT_FALSE(IpcClient::IsListening(String("qktest")));
    String error;
    EXPECT_FALSE(
        IpcClient::Send(String("qktest"), Request("Open", "x"), String(), {}, 200, &error));
    EXPECT_NE(error.find("not running"), std::string::npos) << error;
    {
        IpcServer server;
        ASSERT_EQ(server.Listen(String("qktest")), IpcServer::ListenResult::LISTENING);
        EXPECT_TRUE(IpcClient::IsListening(String("qktest")));
    }
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(IpcChannelTest, ClientStartsTheProgramAndRetries)
{
    // A stand-in listener that nobody here wrote the socket code of: it
    // takes one frame and answers the receipt byte.
    const std::string path = m_dir.File("qkstart.sock");
    const std::string script =
        "import socket,struct,sys\n"
        "s=socket.socket(socket.AF_UNIX);s.bind(sys.argv[1]);s.listen(1)\n"
        "c,_=s.accept();n=struct.unpack('<I',c.recv(4,socket.MSG_WAITALL))[0]\n"
        "open(sys.argv[1]+'.got','wb').write(c.recv(n,socket.MSG_WAITALL));c.send(b'\\x01')\n";
    String error;
    ASSERT_TRUE(IpcClient::Send(String("qkstart"), Request("HELP_ON_HELP", "ed"),
                                String("/usr/bin/python3"), {"-c", script, path}, 10000, &error))
        << error;
    const std::string got = test::ReadFile(path + ".got");
    EXPECT_EQ(got.substr(0, 4), "QKIP");
}

TEST_F(IpcChannelTest, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    IpcServer server;
    std::vector<IpcRequest> got;
    server.SetRequestHdl([&](const IpcRequest& r) { got.push_back(r); });
    ASSERT_EQ(server.Listen(String("qktest")), IpcServer::ListenResult::LISTENING);
    // Open the way for the other user, so only the peer check stands.
    ::chmod(m_dir.Path().c_str(), 0711);
    ::chmod(server.GetPath().c_str(), 0666);
    const std::string frame = EncodeIpcFrame(Request("Open", "intruder"));
    const std::string path = server.GetPath();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            ::_exit(3);
        // The server may have closed it already: no SIGPIPE for that.
        (void)!::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        char receipt = 0;
        ::_exit(::read(fd, &receipt, 1) == 1 ? 4 : 0);
    }
    int status = -1;
    Spin([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    ::chmod(m_dir.Path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0); // connected, closed without a receipt
    EXPECT_TRUE(got.empty());
}

// Clients that connect and then say nothing neither lock others out (the
// longest idle connection gives way) nor stay for good (they time out).
TEST_F(IpcChannelTest, IdleConnectionsGiveWayAndTimeOut)
{
    IpcServer server;
    std::vector<IpcRequest> got;
    server.SetRequestHdl([&](const IpcRequest& r) { got.push_back(r); });
    ASSERT_EQ(server.Listen(String("qktest")), IpcServer::ListenResult::LISTENING);
    const auto connectIdle = [&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, server.GetPath().c_str());
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        return fd;
    };
    std::vector<int> idle;
    for (size_t i = 0; i < IpcServer::MAX_CONNECTIONS; ++i)
        idle.push_back(connectIdle());
    ASSERT_TRUE(Spin([&] { return server.GetConnectionCount() == IpcServer::MAX_CONNECTIONS; }));

    // The client sends from another thread while the loop here serves it.
    std::atomic<int> sent{-1};
    std::thread client([&] {
        String error;
        sent =
            IpcClient::Send(String("qktest"), Request("Open", "client"), String(), {}, 5000, &error)
                ? 1
                : 0;
    });
    EXPECT_TRUE(Spin([&] { return sent >= 0; }));
    client.join();
    EXPECT_EQ(sent, 1);
    ASSERT_EQ(got.size(), 1u);
    // The first idle connection gave way: its peer sees the end.
    char byte = 0;
    EXPECT_EQ(::recv(idle.front(), &byte, 1, MSG_DONTWAIT), 0);

    // The rest time out.
    server.SetIdleTimeout(200);
    EXPECT_TRUE(Spin([&] { return server.GetConnectionCount() == 0; }));
    for (size_t i = 1; i < idle.size(); ++i)
        EXPECT_EQ(::recv(idle[i], &byte, 1, MSG_DONTWAIT), 0) << i;
    for (int fd : idle)
        ::close(fd);
}
