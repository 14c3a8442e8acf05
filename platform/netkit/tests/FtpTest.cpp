// FTP connections against pyftpdlib on loopback: listing (MLSD, and LIST for
// a server without it) and retrieving over one login, the hints and their
// order, refusals, a dropped connection, a silent server with a shortened
// time-out, abort and close by id.
#include "LocalServer.h"
#include "MailerTestSupport.h"

#include "platform/netkit/INetFTPConnection.h"
#include "platform/tools/testing/TempDir.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>

using namespace qk;
using netkit_test::LoadedNetkit;
using netkit_test::LocalServer;
using netkit_test::Recorder;

namespace {

// This path is absolute and ends in a slash, so a file name can be appended directly.
constexpr const char* UPDATES = "/HelpUpdates/Updates/UNIX/";

struct Heard {
    uint32_t request;
    uint16_t code;
    uint64_t datum;
    // The hint's pFileInfo is copied into a std::string, so the entry outlives the call. A hint
    // without file info gives an empty name and attributes 0.
    std::string name; // a listed entry's name
    uint16_t attributes;
};

class Listener : public INetTransferListener {
public:
    void Notify(INetFTPConnection&, const INetTransferHint& hint) override
    {
        EXPECT_EQ(hint.nType, INET_TRANSFER_HINT_TYPE);
        heard.push_back({hint.nRequestId, hint.nCode, hint.nDatum,
                         hint.pFileInfo ? std::string(hint.pFileInfo->name) : std::string(),
                         hint.pFileInfo ? hint.pFileInfo->attributes : uint16_t(0)});
        if (onHint)
            onHint(hint);
    }
    // Runs the main context until request `id` got its final hint.
    bool WaitFinal(uint32_t id, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The main context runs in 20 ms turns until the request has a final hint or the time runs
        // out. The return value tells which.
        while (!Final(id) && std::chrono::steady_clock::now() < deadline)
            Recorder::Spin(20);
        return Final(id) != nullptr;
    }
    // This returns the first done, failed or refused hint for the id. The pointer points into
    // heard and holds only until heard grows or is cleared.
    const Heard* Final(uint32_t id) const
    {
        for (const Heard& h : heard) {
            if (h.request == id && (h.code == INETHINT_DONE || h.code == INETHINT_REQUEST_FAILED ||
                                    h.code == INETHINT_REQUEST_REFUSED))
                return &h;
        }
        return nullptr;
    }
    // Request id 0 gathers the connection's own status hints (connecting, logged in), as the tests
    // use it.
    size_t Count(uint32_t id, uint16_t code) const
    {
        return std::count_if(heard.begin(), heard.end(),
                             [&](const Heard& h) { return h.request == id && h.code == code; });
    }
    std::vector<Heard> heard;
    std::function<void(const INetTransferHint&)> onHint;
};

class FtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_netkit.IsLoaded());
        namespace fs = std::filesystem;
        const fs::path updates = fs::path(m_root.Path()) / "HelpUpdates/Updates/UNIX";
        fs::create_directories(updates / "sub");
        // A fixed seed gives the same archive bytes on every run. The size, 300*1024+17 = 307217,
        // is not a multiple of 1024.
        std::mt19937 random(7);
        m_archive.resize(300 * 1024 + 17);
        for (char& c : m_archive)
            c = static_cast<char>(random());
        test::WriteFile((updates / "help_main_2.zip").string(), m_archive);
        test::WriteFile((updates / "help_common_1.zip").string(), "PK");
        test::WriteFile((updates / "FILES.TXT").string(), "list\n");
        test::WriteFile((updates / "drop.bin").string(), std::string(1000, 'd'));
        // These six entries (sub and five files) are what a "*" listing of UPDATES must report.
        test::WriteFile((updates / "silent.bin").string(), "s");
    }
    void StartServer(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{QK_TEST_SRC_DIR "/tests/servers/ftp_server.py", "{port}",
                                      m_root.Path()};
        // Extra switches such as "--no-mlsd" go after the port and root arguments.
        args.insert(args.end(), extra.begin(), extra.end());
        m_server = std::make_unique<LocalServer>(args);
        ASSERT_TRUE(m_server->IsRunning());
    }
    QkRef<INetFTPConnection> Connect(const char* user = "qk", const char* password = "secret")
    {
        QkRef<INetFTPConnection> c = m_netkit.Session().NewFTPConnection();
        c->SetHost("127.0.0.1");
        c->SetPort(m_server->Port());
        c->SetUser(user);
        c->SetPassword(password);
        c->AddListener(&m_listener);
        // Each connection is kept here so TearDown can detach the listener from all of them.
        m_connections.push_back(c);
        return c;
    }
    // Whatever a test left, no connection tells the gone listener anything.
    void TearDown() override
    {
        for (QkRef<INetFTPConnection>& c : m_connections) {
            // The listener is removed before Abort, so nothing can reach m_listener afterward.
            c->RemoveListener(&m_listener);
            c->Abort();
        }
    }
    std::string Bytes(INetFTPRetrieveRequest& r)
    {
        std::string out(r.GetData()->GetSize(), '\0');
        size_t read = 0;
        // out is resized to what ReadAt reported, so a short read shows up as a mismatch rather
        // than as trailing zero bytes.
        r.GetData()->ReadAt(0, out.data(), out.size(), &read);
        out.resize(read);
        return out;
    }

    LoadedNetkit m_netkit;
    test::TempDir m_root{"ftproot"};
    std::string m_archive;
    std::unique_ptr<LocalServer> m_server;
    // m_connections is declared after m_listener, so the connections are destroyed before the
    // listener they point at.
    Listener m_listener;
    std::vector<QkRef<INetFTPConnection>> m_connections;
};

TEST_F(FtpTest, ListsThenRetrievesOverOneLogin)
{
    StartServer();
    QkRef<INetFTPConnection> c = Connect();
    QkRef<INetFTPListRequest> list = c->NewListRequest("*");
    list->SetPath(UPDATES);
    ASSERT_TRUE(list->Start());
    EXPECT_TRUE(m_listener.heard.empty()); // hints come from the event loop only
    ASSERT_TRUE(m_listener.WaitFinal(list->GetId()));
    ASSERT_EQ(m_listener.Final(list->GetId())->code, INETHINT_DONE);
    // 6 is the count of entries SetUp placed in UPDATES.
    EXPECT_EQ(m_listener.Final(list->GetId())->datum, 6u);
    std::map<std::string, uint16_t> listed;
    for (const Heard& h : m_listener.heard) {
        if (h.request == list->GetId() && h.code == INETHINT_DATA)
            listed[h.name] = h.attributes;
    }
    EXPECT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed["sub"], INETFILE_DIRECTORY);
    EXPECT_EQ(listed["help_main_2.zip"], INETFILE_FILE);
    EXPECT_EQ(list->GetEntries().Count(), 6u);
    // The connection's own status hints come first, once.
    ASSERT_FALSE(m_listener.heard.empty());
    EXPECT_EQ(m_listener.heard.front().code, INETHINT_CONNECTING);
    // Status hints carry request id 0, not the list request's id.
    EXPECT_EQ(m_listener.Count(0, INETHINT_LOGGED_IN), 1u);

    QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
    get->SetPath(std::string(UPDATES) + "help_main_2.zip");
    ASSERT_TRUE(get->Start());
    EXPECT_FALSE(get->Start()); // running already
    ASSERT_TRUE(m_listener.WaitFinal(get->GetId()));
    const Heard& done = *m_listener.Final(get->GetId());
    ASSERT_EQ(done.code, INETHINT_DONE) << c->GetErrorText();
    // The final hint's datum is the byte count, 307217 here.
    EXPECT_EQ(done.datum, m_archive.size());
    EXPECT_EQ(Bytes(*get), m_archive);
    EXPECT_GE(m_listener.Count(get->GetId(), INETHINT_DATA), 2u); // progress on the way
    // The login was kept: no second connect or login.
    EXPECT_EQ(m_listener.Count(0, INETHINT_CONNECTING), 1u);
    EXPECT_EQ(m_listener.Count(0, INETHINT_LOGGED_IN), 1u);
}

// A file of many turns' worth of bytes: the retrieve pauses and goes on
// again, stores every byte once, and the loop keeps turning meanwhile.
TEST_F(FtpTest, ALargeRetrieveKeepsEveryByteAndLetsTheLoopTurn)
{
    // The loop writes whole 8-byte steps while i+8 <= size, so the last 5 of the 32 MiB + 5 bytes
    // stay zero.
    std::string big(32 * 1024 * 1024 + 5, '\0');
    uint64_t state = 12345;
    for (size_t i = 0; i + 8 <= big.size(); i += 8) {
        // This is a linear congruential step: the bytes look random but are the same on every run.
        state = state * 6364136223846793005u + 1442695040888963407u;
        std::memcpy(big.data() + i, &state, 8);
    }
    test::WriteFile(m_root.Path() + UPDATES + "big.bin", big);
    StartServer();
    QkRef<INetFTPConnection> c = Connect();
    QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
    get->SetPath(std::string(UPDATES) + "big.bin");

    // A source of the default priority (as a host's events have) runs in
    // every turn of the loop and notes how far the retrieve came since the
    // last.
    struct Turns {
        uint64_t heard = 0; // bytes so far, from the last progress hint
        uint64_t seen = 0;
        uint64_t largestStep = 0;
    } turns;
    m_listener.onHint = [&](const INetTransferHint& h) {
        if (h.nRequestId == get->GetId() && h.nCode == INETHINT_DATA)
            turns.heard = h.nDatum;
    };
    GSource* idle = g_idle_source_new();
    g_source_set_priority(idle, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        idle,
        [](gpointer p) {
            auto* t = static_cast<Turns*>(p);
            // The difference since the previous turn is how much the retrieve advanced within one
            // turn of the loop. Only the largest such difference is kept.
            t->largestStep = std::max(t->largestStep, t->heard - t->seen);
            t->seen = t->heard;
            return gboolean(G_SOURCE_CONTINUE);
        },
        &turns, nullptr);
    g_source_attach(idle, nullptr);
    ASSERT_TRUE(get->Start());
    const bool finished = m_listener.WaitFinal(get->GetId(), 60);
    // The source is destroyed before any ASSERT can return, so it never runs after the stack-local
    // turns is gone.
    g_source_destroy(idle);
    g_source_unref(idle);
    ASSERT_TRUE(finished);
    ASSERT_EQ(m_listener.Final(get->GetId())->code, INETHINT_DONE) << c->GetErrorText();
    EXPECT_EQ(m_listener.Final(get->GetId())->datum, big.size());
    EXPECT_TRUE(Bytes(*get) == big);
    // A turn of the loop stores a few megabytes at most (one share for each
    // of the pump's sources that ran in it), never the whole file.
    EXPECT_LE(turns.largestStep, 12u * 1024 * 1024);
}

TEST_F(FtpTest, PatternAndListFallbackForServersWithoutMlsd)
{
    StartServer({"--no-mlsd"});
    // Empty user and password log in anonymously.
    QkRef<INetFTPConnection> c = Connect("", ""); // anonymous
    QkRef<INetFTPListRequest> list = c->NewListRequest("help_*.zip");
    list->SetPath(UPDATES);
    ASSERT_TRUE(list->Start());
    ASSERT_TRUE(m_listener.WaitFinal(list->GetId()));
    ASSERT_EQ(m_listener.Final(list->GetId())->code, INETHINT_DONE) << c->GetErrorText();
    ASSERT_EQ(list->GetEntries().Count(), 2u);
    std::set<std::string> names{list->GetEntries().GetObject(0)->name,
                                list->GetEntries().GetObject(1)->name};
    EXPECT_EQ(names, (std::set<std::string>{"help_main_2.zip", "help_common_1.zip"}));
    // The two matching files are the archive and help_common_1.zip, which holds the 2 bytes "PK".
    // Their sizes sum to the archive size plus 2.
    EXPECT_EQ(list->GetEntries().GetObject(0)->size + list->GetEntries().GetObject(1)->size,
              m_archive.size() + 2);
}

TEST_F(FtpTest, FailuresEndEachRequestOnce)
{
    StartServer();
    struct Case {
        const char* path;
        const char* password;
        uint16_t code;
        // An empty text matches any error text, since rfind(text, 0) == 0 checks only for a
        // prefix.
        const char* text; // the start of the connection's error text
    } cases[] = {
        {"/HelpUpdates/Updates/UNIX/missing.zip", "secret", INETHINT_REQUEST_REFUSED, "550"},
        {"/HelpUpdates/Updates/UNIX/help_main_2.zip", "wrong", INETHINT_REQUEST_FAILED, "530"},
        {"/HelpUpdates/Updates/UNIX/drop.bin", "secret", INETHINT_REQUEST_FAILED, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        // Hints from the previous case are cleared, so each count covers one request.
        m_listener.heard.clear();
        QkRef<INetFTPConnection> c = Connect("qk", k.password);
        QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
        get->SetPath(k.path);
        ASSERT_TRUE(get->Start());
        ASSERT_TRUE(m_listener.WaitFinal(get->GetId()));
        EXPECT_EQ(m_listener.Final(get->GetId())->code, k.code);
        EXPECT_EQ(std::string(c->GetErrorText()).rfind(k.text, 0), 0u) << c->GetErrorText();
        // The password must never appear in the error text.
        EXPECT_EQ(std::string(c->GetErrorText()).find("secret"), std::string::npos);
        // The loop keeps running after the final hint, so a late second final would be counted
        // below.
        Recorder::Spin(100);
        EXPECT_EQ(m_listener.Count(get->GetId(), INETHINT_DONE) +
                      m_listener.Count(get->GetId(), INETHINT_REQUEST_FAILED) +
                      m_listener.Count(get->GetId(), INETHINT_REQUEST_REFUSED),
                  1u);
    }
}

TEST_F(FtpTest, ASilentServerTimesOutAfterTheSessionsSetting)
{
    StartServer();
    // The timeout is 1000 ms only while the connection is made. Resetting it to 0 afterward shows
    // the connection keeps the value it took at creation, and that 0 restores the default.
    m_netkit.Session().SetTimeout(1000);
    QkRef<INetFTPConnection> c = Connect();
    m_netkit.Session().SetTimeout(0);
    EXPECT_EQ(m_netkit.Session().GetTimeout(), INetSession::TIMEOUT_DEFAULT_MS);
    QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
    get->SetPath(std::string(UPDATES) + "silent.bin");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(get->Start());
    ASSERT_TRUE(m_listener.WaitFinal(get->GetId(), 30));
    EXPECT_EQ(m_listener.Final(get->GetId())->code, INETHINT_REQUEST_FAILED);
    // Ending well under 20 s shows the 1000 ms setting, not the default, governed the request.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(FtpTest, AbortAndCloseStopEveryHint)
{
    StartServer();
    QkRef<INetFTPConnection> c = Connect();
    QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
    get->SetPath(std::string(UPDATES) + "help_main_2.zip");
    // Abort is called inside the first hint, so only that one hint may be recorded.
    m_listener.onHint = [&](const INetTransferHint&) { c->Abort(); };
    ASSERT_TRUE(get->Start());
    Recorder::Spin(1500);
    EXPECT_EQ(m_listener.heard.size(), 1u); // the first hint, and nothing after the abort

    // Close by id through the session: the same.
    m_listener.heard.clear();
    m_listener.onHint = nullptr;
    QkRef<INetFTPConnection> d = Connect();
    QkRef<INetFTPListRequest> list = d->NewListRequest("*");
    list->SetPath(UPDATES);
    ASSERT_TRUE(list->Start());
    EXPECT_TRUE(m_netkit.Session().CloseFTPConnection(d->GetId()));
    Recorder::Spin(1000);
    EXPECT_TRUE(m_listener.heard.empty());
    // Closing by id 0 matches no connection and returns false.
    EXPECT_FALSE(m_netkit.Session().CloseFTPConnection(0));
    // A connection released while its request runs goes quietly.
    {
        // Connection e has no listener. The spin after this block lets its pending work run once
        // the connection and request are released.
        QkRef<INetFTPConnection> e = m_netkit.Session().NewFTPConnection();
        e->SetHost("127.0.0.1");
        e->SetPort(m_server->Port());
        QkRef<INetFTPRetrieveRequest> late = e->NewRetrieveRequest();
        late->SetPath(std::string(UPDATES) + "help_main_2.zip");
        ASSERT_TRUE(late->Start());
    }
    Recorder::Spin(1500);
}

TEST_F(FtpTest, RefusesLocationsThatAreNoFtpPaths)
{
    StartServer();
    QkRef<INetFTPConnection> c = Connect();
    QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
    // The cases are an empty path, a relative path, a line break that would start a second
    // command, and a tab. Each must fail in Start.
    for (const char* path : {"", "relative.zip", "/a\r\nDELE x", "/tab\tname"}) {
        get->SetPath(path);
        EXPECT_FALSE(get->Start()) << path;
    }
    // A valid path is set first, so in the next loop only the host can cause the refusal.
    get->SetPath(std::string(UPDATES) + "help_main_2.zip");
    for (const char* host : {"", "bad host", "a/b", "[::1", "x@y"}) {
        c->SetHost(host);
        EXPECT_FALSE(get->Start()) << host;
    }
    Recorder::Spin(100);
    // Refused starts give no hint at all.
    EXPECT_TRUE(m_listener.heard.empty());
}

} // namespace
