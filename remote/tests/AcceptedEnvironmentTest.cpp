// The C interface on the serving side of a real loopback connection: an
// environment accepted by a listener gives its socket to a program of the
// host's, and shows the calls that wait for it without taking them.
#include "ServerProcess.h"
#include "TestService.h"
#include "platform/os/OInetSocketAddr.h"
#include "platform/os/OProcess.h"
#include "platform/os/OStreamSocket.h"
#include "remote/OBroker.h"
#include "remote/OChannel.h"
#include "remote/OConnectionBroker.h"
#include "remote/OTarvoRemoteServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>

using namespace qk;
using namespace qk::remote;
using namespace qk::remote::test;
using namespace std::chrono_literals;

namespace {

// A listening environment with a TestService factory (objects add `base`),
// and a client of this process connected to it.
class AcceptedEnvironment : public testing::Test {
protected:
    static void SetUpTestSuite() { registerTestService(); }
    void SetUp() override
    {
        OTarvoServer* self = TARVO_registerSelfAsServer(m_listening);
        ASSERT_EQ(TARVO_registerFactory(m_listening, "test.service", &m_factoryRef, self), 1);
        m_broker = TARVO_createBroker(m_listening, "tarvo://127.0.0.1:0", 0);
        ASSERT_NE(m_broker, nullptr);
        ASSERT_NE(m_broker->getPort(), 0);
        const std::string url = "tarvo://127.0.0.1:" + std::to_string(m_broker->getPort());
        m_remote = TARVO_registerServer(m_client, url.c_str());
        ASSERT_NE(m_remote, nullptr);
        m_accepted = TARVO_waitForRequest(nullptr, m_broker, 0);
        ASSERT_NE(m_accepted, nullptr);
    }
    void TearDown() override
    {
        TARVO_destroy(m_client);
        if (m_accepted)
            TARVO_destroy(m_accepted);
        TARVO_destroyBroker(nullptr, m_broker);
        TARVO_destroy(m_listening);
    }
    // The client's end of the connection.
    OStreamSocket& clientSocket() const
    {
        return static_cast<OTarvoRemoteServer*>(m_remote)->getBroker()->channel().socket();
    }

    TestServiceFactory m_factory{100};
    XFactoryIfc m_factoryRef = m_factory.reference();
    OEnvironment* m_listening = TARVO_initialize(0);
    OEnvironment* m_client = TARVO_initialize(0);
    OBroker* m_broker = nullptr;
    OTarvoServer* m_remote = nullptr;
    OEnvironment* m_accepted = nullptr;
};

// The host hands the accepted connection to a program of its own, the test
// server serving an inherited socket: the socket given is the accepted one,
// nothing here reads it any more, and the client's next calls are served
// by the program without a hello.
TEST_F(AcceptedEnvironment, GetSocketHandsTheConnectionToAProgram)
{
    auto* socket = static_cast<OStreamSocket*>(TARVO_getSocket(m_accepted));
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->getPeerAddr().getPort(), clientSocket().getLocalAddr().getPort());
    OProcess program(testServerPath(), {"--inherited", "--base", "500"});
    program.provideIOResource(socket->fd());
    ASSERT_TRUE(program.execute());

    Service s;
    EXPECT_EQ(TARVO_createObject(m_client, m_remote, "test.service", &UIK_XTestService, &s.ref), 1);
    if (s.ref.object) {
        EXPECT_EQ(s.add(1), 501) << "not the program's object";
        EXPECT_EQ(s.pid(), program.getPid());
    }
    EXPECT_EQ(TARVO_isRequestPending(m_accepted), 0) << "a call was read here";
    // Our copy goes without a shutdown: the program's stays connected.
    EXPECT_EQ(TARVO_destroy(m_accepted), 1);
    m_accepted = nullptr;
    if (s.ref.object) {
        EXPECT_EQ(s.add(2), 502);
    }
    s.release();
    // The program serves that one connection and ends with it.
    TARVO_destroy(m_client);
    m_client = TARVO_initialize(0);
    int status = -1;
    for (int i = 0; i < 500 && ::waitpid(program.getPid(), &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(20ms);
    if (status == -1) {
        ADD_FAILURE() << "the program did not end with its connection";
        ::kill(program.getPid(), SIGKILL);
        ::waitpid(program.getPid(), &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A call waiting to be executed is seen, by a host thread blocked for it
// and by the looks after it, without being taken: it runs only when
// dispatched.
TEST_F(AcceptedEnvironment, PendingCallsAreSeenWithoutBeingTaken)
{
    EXPECT_EQ(TARVO_isRequestPending(m_accepted), 0);
    EXPECT_EQ(TARVO_waitForPendingRequest(m_accepted, 0), 0);
    std::atomic<int> seen{-1};
    std::thread waiter([&] { seen = TARVO_waitForPendingRequest(m_accepted, 1); });
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(seen.load(), -1) << "returned with no call there";

    Service s;
    std::atomic<int> created{-1};
    std::thread caller([&] {
        created = TARVO_createObject(m_client, m_remote, "test.service", &UIK_XTestService, &s.ref);
    });
    waiter.join();
    EXPECT_EQ(seen.load(), 1);
    for (int look = 0; look < 3; ++look) {
        EXPECT_EQ(TARVO_isRequestPending(m_accepted), 1);
        EXPECT_EQ(TARVO_waitForPendingRequest(m_accepted, 0), 1);
        EXPECT_EQ(TARVO_waitForPendingRequest(m_accepted, 1), 1);
    }
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(created.load(), -1) << "the call ran before it was dispatched";

    EXPECT_NE(TARVO_dispatch(m_accepted, 0), 0);
    caller.join();
    EXPECT_EQ(created.load(), 1);
    EXPECT_EQ(TARVO_isRequestPending(m_accepted), 0);
    EXPECT_EQ(TARVO_waitForPendingRequest(m_accepted, 0), 0);

    // The object made by that call answers once the connection is served.
    std::thread server(serveConnection, m_accepted, 1);
    m_accepted = nullptr;
    EXPECT_EQ(s.add(1), 101);
    s.release();
    TARVO_destroy(m_client);
    m_client = TARVO_initialize(0);
    server.join();
}

} // namespace
