// Calls between processes on loopback: our client against the test server
// program, the independent Python peer against both sides, start on demand
// through a profile, the hand-over of a connection to a started server, the
// default port inside a network namespace, an inherited socket, and the
// listener's order of acceptance with a silent client in the way.
#include "ServerProcess.h"
#include "TestService.h"
#include "platform/os/OInetSocketAddr.h"
#include "platform/os/OSecurity.h"
#include "platform/os/OStreamSocket.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/tools/testing/RunSelf.h"
#include "platform/tools/testing/TempDir.h"
#include "remote/OBroker.h"
#include "remote/OChannel.h"
#include "remote/OConnectionBroker.h"
#include "remote/OContext.h"
#include "remote/OEnvironment.h"
#include "remote/OListenerLimits.h"
#include "remote/OTarvoRemoteServer.h"
#include "remote/OTarvoSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace qk;
using namespace qk::remote;
using namespace qk::remote::test;
using namespace std::chrono_literals;

namespace {

int runPython(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args{std::string(QK_TEST_SRC_DIR) + "/frame_peer.py"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    OProcess peer("/usr/bin/python3", args);
    if (!peer.execute())
        return -1;
    const int status = peer.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port nobody listens on right now.
int freePort()
{
    OStreamSocket probe(::socket(AF_INET, SOCK_STREAM, 0));
    const OSocketAddr any = OInetSocketAddr::loopback(0);
    ::bind(probe.fd(), any.get(), any.length());
    return probe.getLocalAddr().getPort();
}

class RemoteProcess : public testing::Test {
protected:
    static void SetUpTestSuite() { registerTestService(); }
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1); // no stray profile
        OTarvoSettings::setCurrent(OTarvoSettings());
    }
    void TearDown() override { OTarvoSettings::setCurrent(OTarvoSettings()); }

    qk::test::TempDir m_config{"tarvo-config"};
};

} // namespace

TEST_F(RemoteProcess, CallsReferencesAndBlocksAcrossProcesses)
{
    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    OEnvironment* env = TARVO_initialize(0);
    OTarvoServer* remote = TARVO_registerServer(env, server.url().c_str());
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(TARVO_hasAnyConnection(env), 1);
    EXPECT_NE(TARVO_getLocalHostName(env), nullptr);

    // Found through the connected servers: no server named.
    Service s;
    ASSERT_EQ(TARVO_createObject(env, nullptr, "test.service", &UIK_XTestService, &s.ref), 1);
    EXPECT_EQ(s.add(5), 5);
    OTarvoString text = TARVO_newString("hello, w\xC3\xB6rld"), back = TARVO_newEmptyString();
    ASSERT_EQ(s.vmt().echo(s.ref.object, text, back), 1);
    EXPECT_STREQ(TARVO_getString(back), "hello, w\xC3\xB6rld");
    TARVO_deleteString(text);
    TARVO_deleteString(back);
    std::vector<unsigned char> bytes(200000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 31);
    OTarvoSeqImpl* in =
        TARVO_newConstSeq(bytes.data(), 1, TARVO_TYPE_OCTET, uint32_t(bytes.size()), nullptr);
    OTarvoSeqImpl* out = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
    ASSERT_EQ(s.vmt().octets(s.ref.object, in, out), 1);
    ASSERT_EQ(TARVO_getLengthSeq(out), bytes.size());
    EXPECT_EQ(std::memcmp(TARVO_getPointerSeq(out), bytes.data(), bytes.size()), 0);
    // Large octets are read where they arrived: a result still held keeps
    // its bytes through the next receive, and a copy of it outlives it.
    OTarvoSeqImpl* held = TARVO_duplicateSeq(out);
    TARVO_deleteSeq(out);
    std::vector<unsigned char> other(bytes.size(), 0xEE);
    OTarvoSeqImpl* in2 =
        TARVO_newConstSeq(other.data(), 1, TARVO_TYPE_OCTET, uint32_t(other.size()), nullptr);
    OTarvoSeqImpl* out2 = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(s.vmt().octets(s.ref.object, in2, out2), 1);
        ASSERT_EQ(TARVO_getLengthSeq(out2), other.size());
        EXPECT_EQ(std::memcmp(TARVO_getPointerSeq(out2), other.data(), other.size()), 0);
    }
    ASSERT_EQ(TARVO_getLengthSeq(held), bytes.size());
    EXPECT_EQ(std::memcmp(TARVO_getPointerSeq(held), bytes.data(), bytes.size()), 0);
    TARVO_setLengthSeq(held, 3); // now a copy of its own
    EXPECT_EQ(static_cast<unsigned char*>(TARVO_getPointerSeq(held))[2], bytes[2]);
    TARVO_deleteSeq(held);
    TARVO_deleteSeq(in);
    TARVO_deleteSeq(in2);
    TARVO_deleteSeq(out2);

    // References: a second context for the queried interface, counted there.
    EXPECT_EQ(s.contexts(), 1u);
    Service q;
    ASSERT_EQ(s.ref.vmt->queryInterface(s.ref.object, &UIK_XTestService, &q.ref), 1);
    EXPECT_EQ(s.contexts(), 2u);
    EXPECT_GE(q.ref.vmt->acquire(q.ref.object), 2);
    q.ref.vmt->release(q.ref.object); // the acquired one
    q.release();                      // the context goes with the last
    EXPECT_EQ(s.contexts(), 1u);

    // Calls that cannot run are answered at once with an error.
    EXPECT_EQ(TARVO_request(static_cast<OContext*>(s.ref.object), 99, 0, nullptr, nullptr, 0), 0);
    Service none;
    EXPECT_EQ(TARVO_createObject(env, remote, "nothing.here", &UIK_XTestService, &none.ref), 0);
    EXPECT_EQ(none.ref.object, nullptr);

    // Oneway calls in block mode arrive complete and in order.
    TARVO_enterBlockMode(env, nullptr, 0);
    int32_t sum = 0;
    for (int i = 1; i <= 3000; ++i) {
        s.vmt().post(s.ref.object, i);
        sum += i;
    }
    TARVO_leaveBlockMode(env, nullptr);
    int32_t posted = 0;
    ASSERT_EQ(s.vmt().posted(s.ref.object, &posted), 1);
    EXPECT_EQ(posted, sum);

    // The ended connection takes its contexts on the server along.
    TARVO_destroy(env);
    EXPECT_EQ(s.add(1), -1); // the proxy outlived its connection: the call fails
    OEnvironment* env2 = TARVO_initialize(0);
    Service s2;
    ASSERT_NE(TARVO_registerServer(env2, server.url().c_str()), nullptr);
    ASSERT_EQ(TARVO_createObject(env2, nullptr, "test.service", &UIK_XTestService, &s2.ref), 1);
    uint32_t contexts = 0;
    for (int i = 0; i < 100 && (contexts = s2.contexts()) != 1; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(contexts, 1u);
    s2.release();
    TARVO_destroy(env2);
}

TEST_F(RemoteProcess, ConnectionsKeepTheirContextsAndOversizeCallsFailAlone)
{
    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    OTarvoSettings small;
    small.maxFrameSize = 4096;
    OTarvoSettings::setCurrent(small);
    OEnvironment* one = TARVO_initialize(0);
    OEnvironment* two = TARVO_initialize(0);
    ASSERT_NE(TARVO_registerServer(one, server.url().c_str()), nullptr);
    ASSERT_NE(TARVO_registerServer(two, server.url().c_str()), nullptr);
    Service a, b;
    ASSERT_EQ(TARVO_createObject(one, nullptr, "test.service", &UIK_XTestService, &a.ref), 1);
    ASSERT_EQ(TARVO_createObject(two, nullptr, "test.service", &UIK_XTestService, &b.ref), 1);
    // The id of a's object, called over the second connection: refused.
    Service stolen;
    stolen.ref = {TARVO_createRemoteContext(static_cast<OContext*>(a.ref.object)->getId(),
                                            static_cast<OContext*>(b.ref.object)),
                  a.ref.vmt};
    EXPECT_EQ(stolen.add(1), -1);
    EXPECT_EQ(a.add(1), 1);
    delete static_cast<OContext*>(stolen.ref.object); // never acquired remotely
    stolen.ref = {};
    // Larger than this side's frame limit: the call fails, the connection stays.
    OTarvoString text = TARVO_newString(std::string(10000, 'x').c_str());
    OTarvoString back = TARVO_newEmptyString();
    EXPECT_EQ(b.vmt().echo(b.ref.object, text, back), 0);
    EXPECT_EQ(b.add(2), 2);
    TARVO_deleteString(text);
    TARVO_deleteString(back);
    a.release();
    b.release();
    TARVO_destroy(one);
    TARVO_destroy(two);
}

TEST_F(RemoteProcess, OctetsSentFromTheCallersBytesUpToTheFrameLimit)
{
    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    OTarvoSettings limited;
    limited.maxFrameSize = 256 * 1024;
    OTarvoSettings::setCurrent(limited);
    OEnvironment* env = TARVO_initialize(0);
    ASSERT_NE(TARVO_registerServer(env, server.url().c_str()), nullptr);
    Service s;
    ASSERT_EQ(TARVO_createObject(env, nullptr, "test.service", &UIK_XTestService, &s.ref), 1);
    // The request header (18 bytes), the sequence's enum, type, length and
    // array head (19), and the block header every send leaves room for (22).
    const uint32_t most = limited.maxFrameSize - 18 - 19 - 22;
    std::vector<unsigned char> bytes(most + 1);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 11 + 3);
    for (const uint32_t size : {most, most + 1}) {
        SCOPED_TRACE(size);
        OTarvoSeqImpl* in = TARVO_newConstSeq(bytes.data(), 1, TARVO_TYPE_OCTET, size, nullptr);
        OTarvoSeqImpl* out = TARVO_newEmptySeq(1, TARVO_TYPE_OCTET, nullptr);
        const int ok = s.vmt().octets(s.ref.object, in, out);
        EXPECT_EQ(ok, size == most ? 1 : 0);
        if (ok) {
            ASSERT_EQ(TARVO_getLengthSeq(out), size);
            EXPECT_EQ(std::memcmp(TARVO_getPointerSeq(out), bytes.data(), size), 0);
        }
        TARVO_deleteSeq(in);
        TARVO_deleteSeq(out);
        EXPECT_EQ(s.add(3), 3); // a call too large fails alone
    }
    s.release();
    TARVO_destroy(env);
}

TEST_F(RemoteProcess, SixteenThreadsShareOneConnection)
{
    ServerProcess server({"--dispatchers", "4", "--base", "7"});
    ASSERT_NE(server.port(), 0);
    OEnvironment* env = TARVO_initialize(0);
    ASSERT_NE(TARVO_registerServer(env, server.url().c_str()), nullptr);
    Service s;
    ASSERT_EQ(TARVO_createObject(env, nullptr, "test.service", &UIK_XTestService, &s.ref), 1);
    constexpr int THREADS = 16, CALLS = 10000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < CALLS; ++i) {
                const int32_t v = t * 1000000 + i;
                int32_t out = 0;
                if (!s.vmt().add(s.ref.object, v, &out) || out != v + 7)
                    ++wrong;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    s.release();
    TARVO_destroy(env);
}

TEST_F(RemoteProcess, ScriptedPeerServerChecksOurBytes)
{
    qk::test::TempDir dir("peer");
    const std::string portFile = dir.File("port");
    std::vector<std::string> args{std::string(QK_TEST_SRC_DIR) + "/frame_peer.py", "server",
                                  portFile};
    OProcess peer("/usr/bin/python3", args);
    ASSERT_TRUE(peer.execute());
    int port = 0;
    for (int i = 0; i < 1000 && !port; ++i) {
        port = std::atoi(dir.Read("port").c_str());
        if (!port)
            std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(port, 0);
    const std::string url = "tarvo://127.0.0.1:" + std::to_string(port);
    // The silent peer's wait is ended by the time a host sets.
    ASSERT_EQ(TARVO_setReplyTimeout(1000), 1);
    EXPECT_EQ(OTarvoSettings::current().replyTimeout, 1000ms);

    OEnvironment* env = TARVO_initialize(0);
    OTarvoServer* remote = TARVO_registerServer(env, url.c_str());
    ASSERT_NE(remote, nullptr);
    Service s;
    ASSERT_EQ(TARVO_createObject(env, remote, "peer.object", &UIK_XTestService, &s.ref), 1);
    // Two callers, answered in reverse order.
    int32_t r1 = 0, r2 = 0;
    std::thread first([&] { r1 = s.add(1); });
    std::thread second([&] { r2 = s.add(2); });
    first.join();
    second.join();
    EXPECT_EQ(r1, 1001);
    EXPECT_EQ(r2, 1002);
    EXPECT_EQ(s.add(3), 1003); // after a retry reply
    EXPECT_EQ(s.add(4), 1004); // after a reply nobody waited for
    {
        // The peer calls us before it answers; the waiting caller must leave
        // that call to the dispatcher and still get its own reply.
        int32_t r = 0;
        std::thread caller([&] { r = s.add(5); });
        EXPECT_EQ(TARVO_dispatch(env, 1), 1);
        caller.join();
        EXPECT_EQ(r, 1005);
    }
    for (const int32_t value : {7, 8}) {
        // 7: the peer's call comes in the same write as the reply; the socket
        // shows nothing more, yet the call is queued for the dispatcher.
        // 8: it comes a moment after the reply, when nobody reads any more.
        EXPECT_EQ(s.add(value), 1000 + value);
        int ran = 0;
        for (int i = 0; i < 200 && !ran; ++i) {
            ran = TARVO_dispatch(env, 0);
            if (!ran)
                std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(ran, 1) << value;
    }
    TARVO_enterBlockMode(env, remote, 0);
    for (int i = 1; i <= 10; ++i)
        s.vmt().post(s.ref.object, i);
    int32_t posted = 0;
    EXPECT_EQ(s.vmt().posted(s.ref.object, &posted), 1);
    EXPECT_EQ(posted, 55);
    for (int i = 0; i < 3000; ++i)
        s.vmt().post(s.ref.object, i);
    EXPECT_EQ(s.vmt().posted(s.ref.object, &posted), 1);
    EXPECT_EQ(posted, 3000);
    TARVO_leaveBlockMode(env, remote);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.add(6), -1); // never answered: the reply time-out ends the wait
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    TARVO_destroy(env); // the terminate frame
    s.release();        // after its connection: fails locally, frees the proxy

    // Closed by the peer while a call waits: the call fails at once.
    OTarvoSettings::setCurrent(OTarvoSettings());
    OEnvironment* env2 = TARVO_initialize(0);
    OTarvoServer* remote2 = TARVO_registerServer(env2, url.c_str());
    ASSERT_NE(remote2, nullptr);
    Service s2;
    ASSERT_EQ(TARVO_createObject(env2, remote2, "peer.object", &UIK_XTestService, &s2.ref), 1);
    EXPECT_EQ(s2.add(7), -1);
    EXPECT_EQ(TARVO_hasAnyConnection(env2), 0);
    TARVO_destroy(env2);
    s2.release();
    const int status = peer.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(RemoteProcess, ListenerRejectsMalformedPeersAndStaysUp)
{
    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(runPython({"client", std::to_string(server.port())}), 0);
}

TEST_F(RemoteProcess, OnewayCallsQueuedAtTheEndNeverRunOnAServerBeingDestroyed)
{
    for (const char* dispatchers : {"1", "4"}) {
        ServerProcess server({"--dispatchers", dispatchers});
        ASSERT_NE(server.port(), 0);
        EXPECT_EQ(runPython({"teardown", std::to_string(server.port())}), 0) << dispatchers;
        int status = 0;
        EXPECT_EQ(::waitpid(server.pid(), &status, WNOHANG), 0) << "the server ended";
    }
}

TEST_F(RemoteProcess, InterfaceOutValuesHandTheirReferenceOver)
{
    ServerProcess server({});
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(runPython({"refcount", std::to_string(server.port())}), 0);
}

TEST_F(RemoteProcess, InheritedSocketIsServedWithoutHello)
{
    EXPECT_EQ(runPython({"inherited", testServerPath()}), 0);
}

// Run by the test below in a network namespace of its own, where nothing
// else can hold port 8125.
TEST_F(RemoteProcess, DISABLED_DefaultPortInNamespace)
{
    ASSERT_EQ(qk::test::RunProgram({"ip", "link", "set", "lo", "up"}).exitCode, 0);
    const std::pair<std::string, int> servers[] = {{"tarvo://", 8125}, {"tarvo://:9000", 9000}};
    for (const auto& [url, port] : servers) {
        ServerProcess server({"--url", url});
        ASSERT_NE(server.port(), 0) << url;
        EXPECT_EQ(runPython({"hello", "127.0.0.1", std::to_string(port)}), 0) << url;
    }
}

TEST_F(RemoteProcess, DefaultPortInsideNetworkNamespace)
{
    if (qk::test::RunProgram({"unshare", "-n", "true"}).exitCode != 0)
        GTEST_SKIP() << "no network namespaces here";
    const qk::test::ProgramResult run =
        qk::test::RunSelf({}, {"unshare", "-n"}, "RemoteProcess.DISABLED_DefaultPortInNamespace");
    EXPECT_EQ(run.exitCode, 0) << run.output << run.error;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos) << run.output;
}

TEST_F(RemoteProcess, StartsServerOnDemandThroughProfile)
{
    const int port = freePort();
    const std::string url = "tarvo://127.0.0.1:" + std::to_string(port);
    m_config.Write("tarvo.ini", "[*.demo]\nURL=" + url + "\nExecutable=" + testServerPath() +
                                    "\nRetry=10\nTimeout=1\n");
    const std::string pidFile = m_config.File("started.pid");
    setenv("QK_TEST_SERVER_URL", url.c_str(), 1);
    setenv("QK_TEST_SERVER_PIDFILE", pidFile.c_str(), 1);
    setenv("QK_TEST_SERVER_NAMES", "calc.demo", 1);
    OEnvironment* env = TARVO_initialize(0);
    Service s;
    EXPECT_EQ(TARVO_createObject(env, nullptr, "calc.demo", &UIK_XTestService, &s.ref), 1);
    EXPECT_EQ(s.add(2), 2);
    s.release();
    TARVO_destroy(env);
    unsetenv("QK_TEST_SERVER_URL");
    unsetenv("QK_TEST_SERVER_PIDFILE");
    unsetenv("QK_TEST_SERVER_NAMES");
    const pid_t started = std::atoi(m_config.Read("started.pid").c_str());
    ASSERT_GT(started, 0);
    ::kill(started, SIGTERM);

    // Without a URL nothing is started.
    m_config.Write("tarvo.ini", "[*.none]\nExecutable=/bin/false\n");
    OEnvironment* env2 = TARVO_initialize(0);
    Service none;
    EXPECT_EQ(TARVO_createObject(env2, nullptr, "x.none", &UIK_XTestService, &none.ref), 0);
    TARVO_destroy(env2);
}

TEST_F(RemoteProcess, HandsConnectionToStartedServer)
{
    // The listening server's profile names a program for "child.thing": the
    // server itself, serving the handed-over socket.
    qk::test::TempDir serverConfig("tarvo-server-config");
    serverConfig.Write("tarvo.ini", "[child.thing]\nURL=exe://" + testServerPath() +
                                        " --inherited --names child.thing --base 1000\n");
    ServerProcess server({}, {{"XDG_CONFIG_HOME", serverConfig.Path()}});
    ASSERT_NE(server.port(), 0);
    OEnvironment* env = TARVO_initialize(0);
    OTarvoServer* remote = TARVO_registerServer(env, server.url().c_str());
    ASSERT_NE(remote, nullptr);
    Service s;
    ASSERT_EQ(TARVO_createObject(env, remote, "child.thing", &UIK_XTestService, &s.ref), 1);
    EXPECT_EQ(s.add(1), 1001); // the child's object
    const pid_t child = s.pid();
    EXPECT_GT(child, 0);
    EXPECT_NE(child, server.pid());
    s.release();
    TARVO_destroy(env); // the child's connection ends, and with it the child
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ::kill(child, 0) != 0;
        if (!gone)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(gone);
    if (!gone && child > 0)
        ::kill(child, SIGKILL);
}

TEST_F(RemoteProcess, ListenerTakesClientsInOrderPastASilentOne)
{
    OTarvoSettings settings;
    settings.acceptHelloTimeout = 500ms;
    OTarvoSettings::setCurrent(settings);
    OEnvironment listening(0);
    listening.registerSelfAsServer();
    OBroker broker(listening, OUrl("tarvo://127.0.0.1:0"), 0);
    ASSERT_NE(broker.getPort(), 0);
    const std::string url = "tarvo://127.0.0.1:" + std::to_string(broker.getPort());
    OStreamSocket silent =
        OStreamSocket::connect(OInetSocketAddr::loopback(broker.getPort()), 2000ms);
    ASSERT_TRUE(silent.isValid());

    OEnvironment a(0), b(0);
    auto* ra = static_cast<OTarvoRemoteServer*>(a.registerServer(url.c_str()));
    auto* rb = static_cast<OTarvoRemoteServer*>(b.registerServer(url.c_str()));
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    for (OTarvoRemoteServer* client : {ra, rb}) {
        std::unique_ptr<OEnvironment> accepted(broker.waitForConnect(0));
        ASSERT_NE(accepted, nullptr);
        EXPECT_EQ(accepted->getSelfBroker()->channel().socket().getPeerAddr().getPort(),
                  client->getBroker()->channel().socket().getLocalAddr().getPort());
        EXPECT_EQ(accepted->isAnyServerConnected(), 1);
    }
    // The silent client is closed once its hello time-out passed.
    char c;
    EXPECT_EQ(silent.read(&c, 1, 5000ms), 0u);
}

namespace {

// A raw client of `port`: connected, and greeted unless `greet` is false.
OStreamSocket rawClient(int port, bool greet)
{
    OStreamSocket s = OStreamSocket::connect(OInetSocketAddr::loopback(uint16_t(port)), 2000ms);
    static const uint8_t hello[] = {5, 5, 0x44, 0x15, 0x20, 0x0D, 1, 0x0D, 1, 4, 0, 0x7F};
    uint8_t answer[12];
    if (greet && (!s.write(hello, sizeof hello) || s.read(answer, sizeof answer, 5000ms) != 12))
        return OStreamSocket();
    return s;
}

// True when the peer closed `s` within five seconds.
bool closedByPeer(OStreamSocket& s)
{
    char c;
    return s.read(&c, 1, 5000ms) == 0;
}

} // namespace

TEST_F(RemoteProcess, SilentAndSlowHellosHoldNoSlotFromRealClients)
{
    OTarvoSettings settings;
    settings.acceptHelloTimeout = 30s; // the silent ones outlast the test
    settings.helloTimeout = 3s;        // the real client's own wait
    OTarvoSettings::setCurrent(settings);
    OEnvironment listening(0);
    listening.registerSelfAsServer();
    OBroker broker(listening, OUrl("tarvo://127.0.0.1:0"), 0);
    ASSERT_NE(broker.getPort(), 0);
    // Far more than the acceptor's handler threads, each part-way through
    // its hello.
    std::vector<OStreamSocket> slow;
    for (int i = 0; i < 160; ++i) {
        slow.push_back(rawClient(broker.getPort(), false));
        ASSERT_TRUE(slow.back().write("\x05\x05\x44\x15\x20", 5));
    }
    OEnvironment client(0);
    const std::string url = "tarvo://127.0.0.1:" + std::to_string(broker.getPort());
    EXPECT_NE(client.registerServer(url.c_str()), nullptr);
    std::unique_ptr<OEnvironment> accepted(broker.waitForConnect(0));
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(accepted->isAnyServerConnected(), 1);
    for (int i = 0; i < 500 && broker.limits()->openConnections() < 161u; ++i)
        std::this_thread::sleep_for(10ms); // the last handlers may still be entering theirs
    EXPECT_EQ(broker.limits()->openConnections(), 161u);
}

TEST_F(RemoteProcess, ListenerClosesTheConnectionIdleLongestAtItsCaps)
{
    OTarvoSettings settings;
    settings.maxConnections = 4;
    settings.maxFrameSize = 1u << 20;
    settings.maxPendingBytes = 1u << 20; // one frame of 1 MiB at most at once
    OTarvoSettings::setCurrent(settings);
    OEnvironment listening(0);
    listening.registerSelfAsServer();
    OBroker broker(listening, OUrl("tarvo://127.0.0.1:0"), 0);
    ASSERT_NE(broker.getPort(), 0);

    // The connection cap: the fifth client closes the first, greeted or not.
    std::vector<OStreamSocket> clients;
    clients.push_back(rawClient(broker.getPort(), false));
    for (int i = 0; i < 500 && broker.limits()->openConnections() == 0; ++i)
        std::this_thread::sleep_for(10ms); // entered before the others
    for (int i = 0; i < 3; ++i)
        clients.push_back(rawClient(broker.getPort(), true));
    clients.push_back(rawClient(broker.getPort(), true));
    ASSERT_TRUE(clients.back().isValid());
    EXPECT_TRUE(closedByPeer(clients[0]));
    EXPECT_LE(broker.limits()->openConnections(), 4u);
    std::vector<std::unique_ptr<OEnvironment>> served;
    for (int i = 0; i < 4; ++i)
        served.emplace_back(broker.waitForConnect(0));

    // The byte cap: frames that stop part-way hold their announced length;
    // the next one that does not fit closes the one idle longest.
    auto partFrame = [](OStreamSocket& s, uint32_t total) {
        std::vector<uint8_t> bytes(12 + 100000, 0);
        const uint8_t head[] = {5,
                                uint8_t(total >> 24),
                                uint8_t(total >> 16),
                                uint8_t(total >> 8),
                                uint8_t(total),
                                5,
                                0,
                                0,
                                0,
                                12,
                                0x0E,
                                0};
        std::copy(std::begin(head), std::end(head), bytes.begin());
        return s.write(bytes.data(), bytes.size());
    };
    ASSERT_TRUE(partFrame(clients[1], 600000));
    for (int i = 0; i < 200 && broker.limits()->heldBytes() == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(broker.limits()->heldBytes(), 600000u - 12);
    ASSERT_TRUE(partFrame(clients[2], 600000));
    EXPECT_TRUE(closedByPeer(clients[1]));
    for (int i = 0; i < 200 && broker.limits()->heldBytes() != 600000u - 12; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(broker.limits()->heldBytes(), 600000u - 12);
    // The others are untouched and still served.
    auto connected = [&] {
        int n = 0;
        for (const auto& environment : served)
            n += environment && environment->isAnyServerConnected() ? 1 : 0;
        return n;
    };
    for (int i = 0; i < 200 && connected() > 3; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(connected(), 3);
    EXPECT_EQ(served[0]->isAnyServerConnected(), 0); // clients[1]'s
}

namespace {

// A user made for a test and removed after it (root only).
class TestUser {
public:
    TestUser() : name("qktarvo" + std::to_string(getpid() % 1000000))
    {
        password = "Pw-" + std::to_string(getpid()) + "-k7%q";
        made = qk::test::RunProgram({"useradd", "-M", "-s", "/usr/sbin/nologin", name}).exitCode ==
                   0 &&
               setPassword();
    }
    ~TestUser()
    {
        if (made)
            qk::test::RunProgram({"userdel", name});
    }
    bool setPassword()
    {
        return qk::test::RunProgram({"chpasswd"}, name + ":" + password + "\n").exitCode == 0;
    }
    bool mod(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "usermod");
        arguments.push_back(name);
        return qk::test::RunProgram(arguments).exitCode == 0;
    }

    std::string name, password;
    bool made = false;
};

// The real user id of a running process, from /proc; -1 when unknown.
long realUid(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0)
            return std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return -1;
}

} // namespace

TEST_F(RemoteProcess, AuthenticateLogsOnlyKnownUsersWithTheirPasswordOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "creating a test user and checking its password needs root";
    TestUser user;
    ASSERT_TRUE(user.made) << "useradd/chpasswd failed";
    OEnvironment* env = TARVO_initialize(0);
    const passwd* entry = getpwnam(user.name.c_str());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(TARVO_authenticate(env, user.name.c_str(), user.password.c_str()), 1);
    ASSERT_NE(env->getSecurity(), nullptr);
    EXPECT_EQ(env->getSecurity()->uid(), entry->pw_uid);
    EXPECT_EQ(env->getSecurity()->gid(), entry->pw_gid);

    struct Case {
        const char* what;
        std::vector<std::string> before; // usermod arguments, or none
        std::string user, password;
    } const refused[] = {
        {"wrong password", {}, user.name, user.password + "x"},
        {"empty password", {}, user.name, ""},
        {"unknown user", {}, "qktarvo-nobody", user.password},
        {"locked account", {"-L"}, user.name, user.password},
        {"expired account", {"-U", "-e", "1"}, user.name, user.password},
    };
    for (const Case& c : refused) {
        if (!c.before.empty()) {
            ASSERT_TRUE(user.mod(c.before)) << c.what;
        }
        EXPECT_EQ(TARVO_authenticate(env, c.user.c_str(), c.password.c_str()), 0) << c.what;
        EXPECT_EQ(env->getSecurity(), nullptr) << c.what << ": the earlier logon is dropped";
    }
    // The account again as it was: logged on again.
    ASSERT_TRUE(user.mod({"-e", ""}));
    EXPECT_EQ(TARVO_authenticate(env, user.name.c_str(), user.password.c_str()), 1);
    EXPECT_EQ(TARVO_authenticate(env, nullptr, "x"), 0);
    TARVO_destroy(env);
}

TEST_F(RemoteProcess, ProgramsStartedForALoggedOnListenerRunAsItsUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "creating a test user and changing to it needs root";
    TestUser user;
    ASSERT_TRUE(user.made) << "useradd/chpasswd failed";
    qk::test::TempDir serverConfig("tarvo-server-config");
    serverConfig.Write("tarvo.ini", "[child.thing]\nURL=exe://" + testServerPath() +
                                        " --inherited --names child.thing --base 1000\n");
    serverConfig.Write("password", user.password + "\n");

    // A refused logon: the server does not come up, and nothing it prints
    // holds the password.
    serverConfig.Write("wrong", user.password + "!\n");
    const qk::test::ProgramResult refused =
        qk::test::RunProgram({testServerPath(), "--user", user.name, "--password-file",
                              serverConfig.File("wrong"), "--portfile", serverConfig.File("port")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(serverConfig.Read("port"), "");
    EXPECT_EQ((refused.output + refused.error).find(user.password), std::string::npos);

    ServerProcess server({"--user", user.name, "--password-file", serverConfig.File("password")},
                         {{"XDG_CONFIG_HOME", serverConfig.Path()}});
    ASSERT_NE(server.port(), 0);
    OEnvironment* env = TARVO_initialize(0);
    OTarvoServer* remote = TARVO_registerServer(env, server.url().c_str());
    ASSERT_NE(remote, nullptr);
    Service s;
    ASSERT_EQ(TARVO_createObject(env, remote, "child.thing", &UIK_XTestService, &s.ref), 1);
    EXPECT_EQ(s.add(1), 1001); // the started program's object
    const pid_t child = s.pid();
    ASSERT_GT(child, 0);
    EXPECT_EQ(realUid(child), long(getpwnam(user.name.c_str())->pw_uid));
    EXPECT_EQ(realUid(server.pid()), 0); // the listener itself stays as it was
    s.release();
    TARVO_destroy(env); // the child's connection ends, and with it the child
    for (int i = 0; i < 200 && ::kill(child, 0) == 0; ++i)
        std::this_thread::sleep_for(20ms);
    if (::kill(child, 0) == 0)
        ::kill(child, SIGKILL);
}
