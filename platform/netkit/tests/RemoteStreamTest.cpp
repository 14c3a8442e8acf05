// Tests of libnetkit's session and remote read streams, loaded with dlopen
// as a host loads it, against Python servers on loopback.
#include "LocalServer.h"

#include "platform/netkit/INetSession.h"
#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/netkit/QkBinding.h"
#include "platform/netkit/QkRemoteStream.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

using namespace qk;
using netkit_test::LocalServer;
using qk::test::TempDir;

namespace {

std::string LibraryPath()
{
    return NETKIT_LIBRARY; // the built libnetkit.so, set by the build
}

std::string ReadAll(QkStream& s)
{
    std::string out(static_cast<size_t>(s.GetSize()), '\0');
    s.Seek(0);
    out.resize(s.Read(out.data(), out.size()));
    return out;
}

// Every byte value once, so that no byte is mangled on the way.
std::string AllBytes()
{
    // The CR LF, the 0x1A byte and the text after the 256 single bytes check that line ends and
    // that byte pass untranslated; the result has 264 bytes.
    std::string s;
    for (int i = 0; i < 256; ++i)
        s.push_back(char(i));
    return s + "\r\n\x1A tail";
}

// Loads the library freshly for every test, as a host does, and serves a temporary folder with
// Python's http.server on a free loopback port; TearDown undoes this in reverse order.
class NetkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_init = reinterpret_cast<netkit::GlobalInitializeFn>(
            dlsym(m_handle, netkit::ENTRY_GLOBAL_INITIALIZE));
        m_cleanup = reinterpret_cast<netkit::GlobalCleanupFn>(
            dlsym(m_handle, netkit::ENTRY_GLOBAL_CLEANUP));
        m_newSession =
            reinterpret_cast<netkit::NewINetSessionFn>(dlsym(m_handle, netkit::ENTRY_NEW_SESSION));
        // All three entry points must resolve, and the library is initialised before any session
        // is made.
        ASSERT_TRUE(m_init && m_cleanup && m_newSession);
        m_init();
        m_session = INetSessionRef(m_newSession());
        ASSERT_TRUE(m_session);

        m_docs.Write("hello.txt", "Hello from the server\n");
        m_docs.Write("bytes.bin", AllBytes());
        // http.server maps a proxy request "GET http://host/x" to the file
        // "http:/host/x" below its folder: a document only a request sent
        // through the proxy can reach.
        m_docs.Write("http:/help.invalid/proxied.txt", "came through the proxy");
        // LocalServer fills "{port}" with the port FreePort found, and m_base is built from that
        // same port.
        m_server = std::make_unique<LocalServer>(std::vector<std::string>{
            "-m", "http.server", "--bind", "127.0.0.1", "--directory", m_docs.Path(), "{port}"});
        ASSERT_TRUE(m_server->IsRunning());
        m_base = "http://127.0.0.1:" + std::to_string(m_server->Port()) + "/";
    }

    void TearDown() override
    {
        m_server.reset();
        m_session.reset();
        // A test that already unloaded the library clears m_cleanup and m_handle, so both are
        // checked here.
        if (m_cleanup)
            m_cleanup();
        if (m_handle)
            dlclose(m_handle);
    }

    // Opens for reading with STREAM_NOCREATE and deny-write sharing and answers only the stream's
    // error; this relies on OpenReadStream returning a stream object even when the open fails.
    ErrCode OpenError(const std::string& url)
    {
        return m_session
            ->OpenReadStream(String(url), STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYWRITE)
            ->GetError();
    }

    void* m_handle = nullptr;
    netkit::GlobalInitializeFn m_init = nullptr;
    netkit::GlobalCleanupFn m_cleanup = nullptr;
    netkit::NewINetSessionFn m_newSession = nullptr;
    INetSessionRef m_session;
    TempDir m_docs;
    std::unique_ptr<LocalServer> m_server;
    std::string m_base;
};

TEST_F(NetkitTest, ReadsHttpDocumentsWhole)
{
    auto s = m_session->OpenReadStream(String(m_base + "bytes.bin"), 0x0405);
    ASSERT_EQ(s->GetError(), ERRCODE_NONE);
    EXPECT_EQ(s->SeekToEnd(), AllBytes().size()); // the size by seeking, as topic readers do
    EXPECT_EQ(ReadAll(*s), AllBytes());

    // AllBytes puts each value at its own index, so offset 65 holds 'A'; this checks seeking after
    // a full read.
    s->Seek(65);
    char c = 0;
    ASSERT_EQ(s->Read(&c, 1), 1u);
    EXPECT_EQ(c, 'A');

    EXPECT_EQ(s->Write("x", 1), 0u); // read-only
    EXPECT_NE(s->GetError(), ERRCODE_NONE);
}

TEST_F(NetkitTest, OpenFailuresAreStreamErrors)
{
    // A port that was just released stands for a server that is not running.
    const std::string closed = "http://127.0.0.1:" + std::to_string(LocalServer::FreePort()) + "/x";
    struct Case {
        std::string url;
        ErrCode expected;
    };
    const Case cases[] = {
        {m_base + "missing.htm", ERRCODE_IO_NOTEXISTS},                 // 404
        {closed, ERRCODE_IO_GENERAL},                                   // nobody listens
        {"file://" + m_docs.Path() + "/hello.txt", ERRCODE_IO_GENERAL}, // never local files
        {"gopher://127.0.0.1/", ERRCODE_IO_GENERAL},
        {"not a url", ERRCODE_IO_GENERAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenError(c.url), c.expected) << c.url;

    // Write access to an HTTP document is refused when the stream is opened, and the failed stream
    // reports size 0.
    auto w = m_session->OpenReadStream(String(m_base + "hello.txt"), STREAM_READWRITE);
    EXPECT_EQ(w->GetError(), ERRCODE_IO_ACCESSDENIED);
    EXPECT_EQ(w->GetSize(), 0u);
}

TEST_F(NetkitTest, HttpProxyCarriesTheRequest)
{
    const std::string url = "http://help.invalid/proxied.txt";
    EXPECT_NE(OpenError(url), ERRCODE_NONE); // the host does not exist

    // The local http.server doubles as the HTTP proxy and answers from the file written in SetUp.
    m_session->SetHttpProxy("127.0.0.1", m_server->Port());
    EXPECT_EQ(m_session->GetHttpProxyName(), "127.0.0.1");
    EXPECT_EQ(m_session->GetHttpProxyPort(), m_server->Port());
    auto s = m_session->OpenReadStream(String(url), 0x0405);
    ASSERT_EQ(s->GetError(), ERRCODE_NONE);
    EXPECT_EQ(ReadAll(*s), "came through the proxy");
}

TEST_F(NetkitTest, SocksProxyIsUsedAlonePastAndBeforeHttpProxy)
{
    // A SOCKS proxy on a dead port makes even a plain local request fail; with the HTTP proxy also
    // set, the request still fails because SOCKS is tried first; an empty name and port 0 clear
    // SOCKS, and the HTTP proxy then works.
    const uint16_t closed = LocalServer::FreePort();
    m_session->SetSocksProxy("127.0.0.1", closed);
    EXPECT_NE(OpenError(m_base + "hello.txt"), ERRCODE_NONE); // through a dead SOCKS proxy

    m_session->SetHttpProxy("127.0.0.1", m_server->Port());
    EXPECT_NE(OpenError("http://help.invalid/proxied.txt"), ERRCODE_NONE); // SOCKS first

    m_session->SetSocksProxy("", 0);
    EXPECT_EQ(OpenError("http://help.invalid/proxied.txt"), ERRCODE_NONE);
}

TEST_F(NetkitTest, EnvironmentProxyIsIgnored)
{
    const std::string dead = "http://127.0.0.1:" + std::to_string(LocalServer::FreePort());
    // Both variables point at a dead port, so the open succeeds only if the session ignores them;
    // they are removed before the check so a failing EXPECT leaves no environment behind.
    setenv("http_proxy", dead.c_str(), 1);
    setenv("ALL_PROXY", dead.c_str(), 1);
    const ErrCode e = OpenError(m_base + "hello.txt");
    unsetenv("http_proxy");
    unsetenv("ALL_PROXY");
    EXPECT_EQ(e, ERRCODE_NONE);
}

TEST_F(NetkitTest, FtpDocumentsAreRead)
{
    // pyftpdlib serves the same folder, so the same bytes are read over FTP, and a missing file
    // maps to ERRCODE_IO_NOTEXISTS as HTTP 404 does.
    LocalServer ftp({"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", "{port}", "-d", m_docs.Path()});
    ASSERT_TRUE(ftp.IsRunning()) << "python3-pyftpdlib is needed";
    const std::string ftpBase = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/";

    auto s = m_session->OpenReadStream(String(ftpBase + "bytes.bin"), 0x0405);
    ASSERT_EQ(s->GetError(), ERRCODE_NONE);
    EXPECT_EQ(ReadAll(*s), AllBytes());
    EXPECT_EQ(OpenError(ftpBase + "missing.bin"), ERRCODE_IO_NOTEXISTS);
}

TEST_F(NetkitTest, StreamsAndCodeOutliveTheLoader)
{
    auto s = m_session->OpenReadStream(String(m_base + "hello.txt"), 0x0405);
    ASSERT_EQ(s->GetError(), ERRCODE_NONE);
    // The session, the global cleanup and the handle are released while s stays open, and the
    // fields are cleared so TearDown does not repeat them.
    m_session.reset();
    m_cleanup();
    m_cleanup = nullptr;
    dlclose(m_handle);
    m_handle = nullptr;
    // The library pinned itself when initialised: its code stays for the
    // objects it handed out.
    void* again = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(again, nullptr);
    if (again)
        dlclose(again);
    EXPECT_EQ(ReadAll(*s), "Hello from the server\n");
}

TEST_F(NetkitTest, SessionReferenceCounting)
{
    // A raw session from the entry point starts with no references, so the first AddRef answers 1.
    INetSession* raw = m_newSession();
    EXPECT_EQ(raw->AddRef(), 1u);
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    {
        // a and b add one reference each (1 to 3), so the explicit AddRef answers 4; leaving the
        // block brings the count back to 1.
        INetSessionRef a(raw), b = a;
        EXPECT_EQ(raw->AddRef(), 4u);
        raw->Release();
    }
    EXPECT_EQ(raw->Release(), 0u); // deleted here; ASan would see a second delete
}

TEST_F(NetkitTest, RemoteStreamGoesThroughTheBinding)
{
    // Without a session factory QkRemoteStream cannot open anything and reports
    // ERRCODE_IO_NOTEXISTS, the same error as a missing document.
    QkBinding::SetSessionFactory(nullptr);
    QkRemoteStream none(String(m_base + "hello.txt"), 0x0405);
    EXPECT_EQ(none.GetError(), ERRCODE_IO_NOTEXISTS);

    // The factory lambda captures nothing, so it reaches the fixture's session through this
    // static.
    static INetSession* s_session;
    s_session = m_session.get();
    QkBinding::SetSessionFactory([]() { return s_session; });
    ASSERT_TRUE(QkBinding::HasSessionFactory());

    QkRemoteStream ok(String(m_base + "hello.txt"), 0x0405);
    ASSERT_EQ(ok.GetError(), ERRCODE_NONE);
    EXPECT_EQ(ReadAll(ok), "Hello from the server\n");
    EXPECT_EQ(ok.GetURL(), m_base + "hello.txt");

    QkRemoteStream missing(String(m_base + "missing.htm"), 0x0405);
    EXPECT_EQ(missing.GetError(), ERRCODE_IO_NOTEXISTS);
    EXPECT_EQ(missing.GetSize(), 0u);
    // The factory is global state, so it is reset before TearDown releases the session it points
    // to.
    QkBinding::SetSessionFactory(nullptr);
}

// A session stream that hands out four bytes and then fails, as a connection
// that broke mid-document would.
class BreakingStream : public QkStream {
protected:
    // Serves bytes of "abcd" from m_at, at most as many as remain of the four; once m_at reaches
    // 4, a read sets ERRCODE_IO_GENERAL and answers 0.
    size_t GetData(void* p, size_t n) override
    {
        if (m_at >= 4) {
            SetError(ERRCODE_IO_GENERAL);
            return 0;
        }
        const size_t got = std::min<size_t>(n, size_t(4 - m_at));
        std::memcpy(p, "abcd" + m_at, got);
        m_at += got;
        return got;
    }
    size_t PutData(const void*, size_t) override { return 0; }
    // Seeks are clamped to 4, the end of the data.
    uint64_t SeekPos(uint64_t pos) override { return m_at = std::min<uint64_t>(pos, 4); }
    bool SetSize(uint64_t) override { return false; }

private:
    uint64_t m_at = 0;
};

// A stub session that lives in a static, so its count never deletes it; each open hands out a new
// BreakingStream, and the other members do nothing.
class BreakingSession : public INetSession {
public:
    uint32_t AddRef() override { return ++m_refs; }
    uint32_t Release() override { return --m_refs; }
    void SetHttpProxy(const String&, uint16_t) override {}
    void SetSocksProxy(const String&, uint16_t) override {}
    const String& GetHttpProxyName() const override { return m_none; }
    uint16_t GetHttpProxyPort() const override { return 0; }
    const String& GetSocksProxyName() const override { return m_none; }
    uint16_t GetSocksProxyPort() const override { return 0; }
    std::unique_ptr<QkStream> OpenReadStream(const String&, uint16_t) override
    {
        return std::make_unique<BreakingStream>();
    }
    std::unique_ptr<INetCoreMailer> NewMailer() override { return nullptr; }
    QkRef<INetFTPConnection> NewFTPConnection() override { return {}; }
    bool CloseFTPConnection(uint32_t) override { return false; }
    void SetTimeout(uint32_t) override {}
    uint32_t GetTimeout() const override { return TIMEOUT_DEFAULT_MS; }

private:
    uint32_t m_refs = 0;
    String m_none;
};

// The first read gets 2 bytes and the second gets the last 2 even though 8 were asked for; only
// the third read reaches the session stream past the end, and its error becomes the
// QkRemoteStream's.
TEST(RemoteStream, ReadFailureOfTheSessionStreamIsItsError)
{
    static BreakingSession s_session;
    QkBinding::SetSessionFactory([]() -> INetSession* { return &s_session; });
    QkRemoteStream s(String("http://127.0.0.1/doc"), 0x0405);
    ASSERT_EQ(s.GetError(), ERRCODE_NONE);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 2), 2u);
    EXPECT_EQ(s.Read(buf, 8), 2u);
    EXPECT_EQ(s.GetError(), ERRCODE_NONE); // a short read at the end is no failure
    EXPECT_EQ(s.Read(buf, 8), 0u);
    EXPECT_EQ(s.GetError(), ERRCODE_IO_GENERAL);
    QkBinding::SetSessionFactory(nullptr);
}

} // namespace
