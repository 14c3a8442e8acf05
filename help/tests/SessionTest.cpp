// The internet session of the help library through the mail library's
// loader, which this test loads the way a host does before it asks for help
// (the help library finds its entry points among the loaded libraries), and
// topic streams from a local HTTP server.
#include "help/tests/HelpTestUtil.h"

#include "help/HelpDLL.h"
#include "help/HelpRemote.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/tests/LocalServer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace qk {
namespace {

using test::TempDir;

// The mail library, loaded once for the process with its symbols global, as
// a host that offers internet help has it; it stays loaded.
void* LoadMailLibrary()
{
    static void* const handle =
        dlopen(QK_TEST_BIN_DIR "/lib/libmailcore.so", RTLD_NOW | RTLD_GLOBAL);
    return handle;
}

class HelpSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(LoadMailLibrary(), nullptr) << dlerror();
        test::ResetHelpEnvironment(m_home.Path());
    }
    void TearDown() override { test::ResetHelpEnvironment(m_home.Path()); }
    TempDir m_home;
};

TEST_F(HelpSession, NeedsTheSuiteIni)
{
    EXPECT_EQ(HelpSessionFactory(), nullptr);
}

TEST_F(HelpSession, ProxiesFromTheSuiteIni)
{
    test::WriteFile(m_home / "zorpa.ini",
                    "[INet-UNIX]\nHTTPProxyName=proxy.example\nHTTPProxyPort=8080\n"
                    "SOCKSProxyName=socks.example\nSOCKSProxyPort=70000\n");
    INetSession* s = HelpSessionFactory();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetHttpProxyName(), "proxy.example");
    EXPECT_EQ(s->GetHttpProxyPort(), 8080);
    EXPECT_EQ(s->GetSocksProxyName(), "socks.example");
    EXPECT_EQ(s->GetSocksProxyPort(), 65535); // out of range: saturated
    EXPECT_EQ(HelpSessionFactory(), s);       // one session per process
}

TEST_F(HelpSession, ProxiesFromTheHostWithoutASuiteIni)
{
    class Host : public ZfxIniManager {
    public:
        String Get(uint16_t key, uint16_t) const override
        {
            switch (key) {
            case KEY_HTTP_PROXY_NAME: return String("host-proxy");
            case KEY_HTTP_PROXY_PORT: return String("3128");
            case KEY_SOCKS_PROXY_PORT: return String("1080");
            default: return String();
            }
        }
    } host;
    HelpDLL::Get()->SetIniManager(&host);
    INetSession* s = HelpSessionFactory();
    HelpDLL::Get()->SetIniManager(nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetHttpProxyName(), "host-proxy");
    EXPECT_EQ(s->GetHttpProxyPort(), 3128);
    EXPECT_EQ(s->GetSocksProxyName(), "");
    EXPECT_EQ(s->GetSocksProxyPort(), 1080);
}

TEST_F(HelpSession, RemoteTopicStream)
{
    test::WriteFile(m_home / "zorpa.ini", "[INet-UNIX]\nHTTPProxyName=\n");
    const std::string root = std::string(QK_TEST_SRC_DIR "/data/sample");
    netkit_test::LocalServer server(
        {"-m", "http.server", "{port}", "--bind", "127.0.0.1", "--directory", root});
    ASSERT_TRUE(server.IsRunning());
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";

    auto s = CreateRemoteStream(String(base + "intro.htm"));
    ASSERT_NE(s, nullptr);
    std::string text;
    char buf[512];
    size_t n = 0;
    while ((n = s->Read(buf, sizeof(buf))) > 0)
        text.append(buf, n);
    EXPECT_EQ(text, test::ReadFile(QK_TEST_SRC_DIR "/data/sample/intro.htm"));
    EXPECT_EQ(CreateRemoteStream(String(base + "missing.htm")), nullptr);
}

} // namespace
} // namespace qk
