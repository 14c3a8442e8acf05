// Tests of the internet library loader with stand-in libraries (complete,
// lacking one entry point, missing) and with the real libnetkit.so.
#include "mail/INetWrapper.h"
#include "platform/netkit/INetSession.h"
#include "platform/tools/ModuleSearch.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using qk::INetWrapper;
using qk::String;

namespace {

// Two builds of FakeNetkit.cpp: one exports every entry point the loader looks up, and the other
// lacks NewINetCoreLDAPWrapper.
const std::string FULL_LIBRARY = std::string(FAKE_DIR) + "/libfakenetkit_full.so";
const std::string NO_LDAP_LIBRARY = std::string(FAKE_DIR) + "/libfakenetkit_noldap.so";

// Whether a module whose file name is that of `file` is mapped into the process.
bool IsMapped(const std::string& file)
{
    // Matches by file name only, so a copy with the same name in another directory counts too; an
    // empty path means the module is not mapped.
    return !qk::ModuleSearch::LoadedPath(fs::path(file).filename().string()).empty();
}

// Each test points $FAKE_NETKIT_LOG at calls.log in its own temporary directory, so Calls() holds
// only the init and cleanup lines written during that test.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("FAKE_NETKIT_LOG", m_log.c_str(), 1); }
    void TearDown() override { unsetenv("FAKE_NETKIT_LOG"); }
    std::string Calls() const { return qk::test::ReadFile(m_log.string()); }

    // Declared first because members are initialised in declaration order, and m_dir and m_log are
    // built from its path.
    const qk::test::TempDir m_tmp{"inetwrapper"};
    const fs::path m_dir = m_tmp.Path();
    const fs::path m_log = m_dir / "calls.log";
};

TEST_F(LoaderTest, CompleteLibraryIsInitialisedOnceAndUnloaded)
{
    // Without this, the unload check at the end would prove nothing.
    ASSERT_FALSE(IsMapped(FULL_LIBRARY));
    {
        INetWrapper w{String(FULL_LIBRARY)};
        EXPECT_FALSE(IsMapped(FULL_LIBRARY)); // the constructor loads nothing
        EXPECT_EQ(Calls(), "");

        // The first factory call loads the module and runs INetGlobalInitialize; later calls reuse
        // it, which is why the log below holds one "init".
        EXPECT_NE(w.NewINetSession(), nullptr);
        EXPECT_NE(w.NewINetHbci(), nullptr);
        EXPECT_NE(w.NewINetCoreLDAPWrapper(), nullptr);
        EXPECT_NE(w.NewPlugInManager(), nullptr);
        // Arguments reach the entry points.
        const String text("manager");
        // The module answers the address of its argument, so the equality holds only if the
        // wrapper passes `text` itself through.
        EXPECT_EQ(w.NewPlugInManager(text), &text);
        int parent = 0;
        auto* window = reinterpret_cast<qk::Window*>(&parent);
        EXPECT_EQ(w.NewINetFileDialog(window, 3, nullptr), window);

        EXPECT_TRUE(IsMapped(FULL_LIBRARY));
        EXPECT_EQ(Calls(), "init\n");
    }
    // Destroying the wrapper runs INetGlobalCleanup, then unloads the module.
    EXPECT_EQ(Calls(), "init\ncleanup\n");
    EXPECT_FALSE(IsMapped(FULL_LIBRARY));
}

TEST_F(LoaderTest, LibraryLackingOneEntryPointGivesNothing)
{
    INetWrapper w{String(NO_LDAP_LIBRARY)};
    const std::vector<std::function<void*()>> factories = {
        [&] { return static_cast<void*>(w.NewINetSession()); },
        [&] { return w.NewINetHbci(); },
        [&] { return w.NewINetCoreLDAPWrapper(); },
        [&] { return w.NewPlugInManager(); },
        [&] { return w.NewPlugInManager(String("x")); },
        [&] { return w.NewINetFileDialog(nullptr, 0, nullptr); },
    };
    for (size_t i = 0; i < factories.size(); ++i) {
        // Every factory gives null, and no attempt leaves the incomplete module mapped.
        EXPECT_EQ(factories[i](), nullptr) << "factory " << i;
        EXPECT_FALSE(IsMapped(NO_LDAP_LIBRARY)) << "factory " << i;
    }
    // The empty log shows that the symbols are checked before INetGlobalInitialize could run.
    EXPECT_FALSE(w.Init());
    EXPECT_EQ(Calls(), ""); // never initialised, so never cleaned up either
}

TEST_F(LoaderTest, FailedLoadIsRetriedOnTheNextCall)
{
    const fs::path module = m_dir / "libnetkit.so";
    // A private copy lets the test swap the file between two calls.
    fs::copy_file(NO_LDAP_LIBRARY, module);
    INetWrapper w{String(module.string())};
    EXPECT_EQ(w.NewINetSession(), nullptr);

    fs::remove(module);
    fs::copy_file(FULL_LIBRARY, module); // the library gets repaired meanwhile
    // The failed load is not remembered, so the path is tried again; only the complete copy was
    // ever initialised, hence the single init.
    EXPECT_NE(w.NewINetSession(), nullptr);
    EXPECT_EQ(Calls(), "init\n");
}

TEST_F(LoaderTest, MissingLibraryGivesNothingAndCallsNothing)
{
    {
        INetWrapper w{String((m_dir / "nonexistent" / "libnetkit.so").string())};
        EXPECT_EQ(w.NewINetSession(), nullptr);
        EXPECT_EQ(w.NewINetSession(), nullptr);
    }
    {
        INetWrapper never{String(FULL_LIBRARY)};
    }
    EXPECT_EQ(Calls(), "");
    EXPECT_FALSE(IsMapped(FULL_LIBRARY));
}

TEST(RealNetkit, SessionFromTheLibraryBesideMailcore)
{
    // The proxy round trip below shows that the session is a working object from the real library,
    // not just a non-null pointer.
    EXPECT_TRUE(INetWrapper::INetIsAvailable());
    INetWrapper w;
    qk::INetSessionRef session(w.NewINetSession());
    ASSERT_TRUE(session);
    session->SetSocksProxy("proxy.example", 1080);
    EXPECT_EQ(session->GetSocksProxyName(), "proxy.example");
    EXPECT_EQ(session->GetSocksProxyPort(), 1080);
    session.reset(); // released before the wrapper goes
}

TEST(RealNetkit, CEntryPointsFoundByName)
{
    using Create = INetWrapper* (*)();
    using NewSession = qk::INetSession* (*)(INetWrapper*);
    using Destroy = void (*)(INetWrapper*);
    // RTLD_DEFAULT searches the modules already loaded, so these names must be exported unmangled.
    auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "CreateINetWrapper"));
    auto newSession =
        reinterpret_cast<NewSession>(dlsym(RTLD_DEFAULT, "INetWrapperNewINetSession"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "DestroyINetWrapper"));
    ASSERT_TRUE(create && newSession && destroy);

    INetWrapper* w = create();
    ASSERT_NE(w, nullptr);
    {
        qk::INetSessionRef session(newSession(w));
        EXPECT_TRUE(session);
    }
    EXPECT_EQ(newSession(nullptr), nullptr);
    destroy(w);
    destroy(nullptr);
}

} // namespace
