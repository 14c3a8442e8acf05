// The environment's factory map and creation search in one process, URL
// parsing and the profile's section matching.
#include "TestService.h"
#include "platform/tools/testing/TempDir.h"
#include "remote/OEnvironment.h"
#include "remote/ORepository.h"
#include "remote/OTarvoSelfServer.h"
#include "remote/OTarvoSettings.h"
#include "remote/OUrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace qk;
using namespace qk::remote;
using namespace qk::remote::test;

namespace {

// Calls the test service's add through its VMT and returns what was written to out.
int32_t addThrough(XInterfaceIfc& ref, int32_t v)
{
    int32_t out = 0;
    reinterpret_cast<const XTestServiceVmt*>(ref.vmt)->add(ref.object, v, &out);
    return out;
}

// Drops the held reference, if any, and empties the handle so the next createInstance can fill it.
void release(XInterfaceIfc& ref)
{
    if (ref.object)
        ref.vmt->release(ref.object);
    ref = {};
}

} // namespace

TEST(Environment, FactoryEntriesPerServerAndTheirSearchOrder)
{
    registerTestService();
    qk::test::TempDir config("env-config");
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1); // no profile
    // Instances made by each factory add its number: adding 1 gives 101, 201 or 301.
    TestServiceFactory first(100), second(200), third(300);
    XFactoryIfc f1 = first.reference(), f2 = second.reference(), f3 = third.reference();
    OEnvironment env(0);
    OTarvoServer* self = env.registerSelfAsServer();
    OTarvoServer* local = env.registerServer("exe:///bin/true");
    ASSERT_NE(local, nullptr);
    // One name, two servers: two entries; without a server the first one.
    EXPECT_EQ(env.registerFactory("calc", &f1, *self), 1);
    EXPECT_EQ(env.registerFactory("calc", &f2, *local), 1);
    EXPECT_EQ(env.registerFactory("calc", &f3, *self), 0); // a live one stays
    XInterfaceIfc made{};
    // Without a server, the first entry for "calc" is used, which is f1 on self.
    ASSERT_EQ(env.createInstance("calc", nullptr, UIK_XTestService, made), 1);
    EXPECT_EQ(addThrough(made, 1), 101);
    release(made);
    // The local server has no connection to hand over here: its factory.
    ASSERT_EQ(env.createInstance("calc", local, UIK_XTestService, made), 1);
    EXPECT_EQ(addThrough(made, 1), 201);
    release(made);
    // Disconnected: the entry stays, released, and makes nothing.
    env.disconnectServer(local);
    EXPECT_EQ(env.createInstance("calc", local, UIK_XTestService, made), 0);
    EXPECT_EQ(env.registerFactory("calc", &f3, *local), 1); // the released entry takes it
    ASSERT_EQ(env.createInstance("calc", local, UIK_XTestService, made), 1);
    EXPECT_EQ(addThrough(made, 1), 301);
    release(made);
    EXPECT_EQ(env.deregisterFactory("calc", *self), 0); // removed, yet 0
    // With self's entry gone, the only entry left is local's, which now holds f3.
    ASSERT_EQ(env.createInstance("calc", nullptr, UIK_XTestService, made), 1);
    EXPECT_EQ(addThrough(made, 1), 301);
    release(made);
    // An unregistered name makes nothing and answers 0.
    EXPECT_EQ(env.createInstance("nothing", nullptr, UIK_XTestService, made), 0);
    // Nothing connected: dispatch answers at once.
    EXPECT_EQ(env.dispatch(0), 0);
    EXPECT_EQ(env.dispatch(1), 0);
    // Removes the variable so later tests do not see this temporary directory.
    unsetenv("XDG_CONFIG_HOME");
}

// The port is 0 when no service is given or when the service exceeds 65535 (99999), and it is
// taken from the leading digits only ("12ab" gives 12). Brackets around an IPv6 node are stripped.
TEST(Url, Parts)
{
    struct Case {
        const char* text;
        const char *node, *service, *protocol, *resource;
        int port;
    } cases[] = {
        {"tarvo://host:8125", "host", "8125", "tarvo", "", 8125},
        {"host", "host", "", "", "", 0},
        {"tarvo://host", "host", "", "tarvo", "", 0},
        {"exe://prog/args", "prog", "", "exe", "args", 0},
        {"exe://prog/a b|X=1", "prog", "", "exe", "a b|X=1", 0},
        // A ":" ends the node wherever it stands, also in the resource.
        {"exe://prog/a:b", "prog/a", "b", "exe", "", 0},
        {"tarvo://[::1]:9000", "::1", "9000", "tarvo", "", 9000},
        {"exe:///usr/bin/prog -x|LANG=C", "/usr/bin/prog", "", "exe", "-x|LANG=C", 0},
        {"tarvo://:9000", "", "9000", "tarvo", "", 9000},
        {"tarvo://h:99999", "h", "99999", "tarvo", "", 0},
        {"tarvo://h:12ab", "h", "12ab", "tarvo", "", 12},
    };
    for (const Case& c : cases) {
        const OUrl url(c.text);
        EXPECT_STREQ(url.getNode(), c.node) << c.text;
        EXPECT_STREQ(url.getService(), c.service) << c.text;
        EXPECT_STREQ(url.getProtocol(), c.protocol) << c.text;
        EXPECT_STREQ(url.getResource(), c.resource) << c.text;
        EXPECT_EQ(url.getPort(), c.port) << c.text;
    }
}

TEST(Repository, SectionsMatchWithLeadingStars)
{
    qk::test::TempDir config("repo-config");
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    // "Timeout=" is present but empty, so reading it fails, as checked below.
    config.Write("tarvo.ini", "[*.office]\nURL=tarvo://h:1\nRetry=2\nTimeout=\n"
                              "[a.b.c]\nURL=exact\n[*.c]\nURL=star-c\nExecutable=/bin/srv\n");
    const ORepository repository;
    std::string s;
    // "calc.office" has no section of its own; the starred "*.office" matches it.
    EXPECT_TRUE(repository.getFirstMatchingSection("calc.office", s));
    EXPECT_EQ(s, "*.office");
    EXPECT_TRUE(repository.getUrl("a.b.c", s));
    EXPECT_EQ(s, "exact");
    EXPECT_TRUE(repository.getUrl("x.b.c", s)); // x.b.c, *.b.c, then *.c
    EXPECT_EQ(s, "star-c");
    // "*.office" has no Executable key, so the call fails even though "*.c" has one.
    EXPECT_FALSE(repository.getExecutable("calc.office", s));
    // A bare "c" matches nothing, not even "*.c".
    EXPECT_FALSE(repository.getFirstMatchingSection("c", s));
    int retries = 0, timeout = 1;
    EXPECT_TRUE(repository.getNumOfRetry("calc.office", retries));
    EXPECT_EQ(retries, 2);
    EXPECT_FALSE(repository.getStartupTimeout("calc.office", timeout)); // empty: default kept
    EXPECT_EQ(timeout, 1);
    unsetenv("XDG_CONFIG_HOME");
}

TEST(Settings, ProfileKeysOverTheDefaults)
{
    qk::test::TempDir config("settings-config");
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const OTarvoSettings defaults = OTarvoSettings::fromProfile(); // no profile
    EXPECT_EQ(defaults.replyTimeout, std::chrono::seconds(60));    // a silent peer's call ends
    EXPECT_EQ(defaults.acceptHelloTimeout, std::chrono::seconds(3));
    EXPECT_EQ(defaults.maxConnections, 256u);
    // 256 << 20 is 268435456 bytes, 256 MiB.
    EXPECT_EQ(defaults.maxPendingBytes, uint64_t(256) << 20);
    config.Write("tarvo.ini", "[Settings]\nReplyTimeout=0\nAcceptHelloTimeout=1\n"
                              "MaxConnections=12\nMaxPendingBytes=99999999\nMaxFrameSize=x\n");
    const OTarvoSettings s = OTarvoSettings::fromProfile();
    EXPECT_EQ(s.replyTimeout.count(), 0); // 0: a call waits without end
    EXPECT_EQ(s.acceptHelloTimeout, std::chrono::seconds(1));
    EXPECT_EQ(s.maxConnections, 12u);
    EXPECT_EQ(s.maxPendingBytes, 99999999u);
    EXPECT_EQ(s.maxFrameSize, defaults.maxFrameSize); // not a number: the default
    unsetenv("XDG_CONFIG_HOME");
}
