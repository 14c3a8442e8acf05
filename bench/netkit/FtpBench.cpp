// FTP benchmark: a 100 MB file retrieved from pyftpdlib into memory through
// an FTP connection of libnetkit (loaded as hosts load it) and through
// python3 ftplib, alternately, median of three runs each; prints MB/s of
// both and the ratio.
#include "BenchSupport.h"

#include "platform/netkit/tests/LocalServer.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <string>
#include <vector>

using namespace qk;
using namespace netkit_bench;
using netkit_test::LocalServer;

namespace {

constexpr uint64_t SIZE = 100ull * 1024 * 1024;
constexpr int RUNS = 3;

class Waiter : public INetTransferListener {
public:
    void Notify(INetFTPConnection&, const INetTransferHint& hint) override
    {
        if (hint.nCode == INETHINT_DONE || hint.nCode == INETHINT_REQUEST_FAILED ||
            hint.nCode == INETHINT_REQUEST_REFUSED) {
            done = true;
            code = hint.nCode;
            bytes = hint.nDatum;
        }
    }
    bool done = false;
    uint16_t code = 0;
    uint64_t bytes = 0;
};

double Ours(INetSession& session, uint16_t port)
{
    QkRef<INetFTPConnection> c = session.NewFTPConnection();
    c->SetHost("127.0.0.1");
    c->SetPort(port);
    c->SetUser("qk");
    c->SetPassword("secret");
    Waiter w;
    c->AddListener(&w);
    QkRef<INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
    get->SetPath("/big.bin");
    const auto start = std::chrono::steady_clock::now();
    if (!get->Start())
        return 0;
    while (!w.done)
        g_main_context_iteration(nullptr, TRUE);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c->RemoveListener(&w);
    if (w.code != INETHINT_DONE || w.bytes != SIZE) {
        std::fprintf(stderr, "retrieve failed: %s\n", c->GetErrorText().c_str());
        return 0;
    }
    return seconds;
}

} // namespace

int main()
{
    char dirTemplate[] = "/tmp/netkit-ftpbench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    {
        std::ofstream big(dir + "/big.bin", std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (uint64_t n = 0; n < SIZE; n += block.size())
            big.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    auto server =
        std::make_unique<LocalServer>(std::vector<std::string>{FTP_SERVER, "{port}", dir});
    if (!server->IsRunning()) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    std::vector<double> ours, peer;
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(Ours(Session(), server->Port()));
        peer.push_back(PeerSeconds({FTPLIB_PEER, std::to_string(server->Port()), "big.bin"}));
    }
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    const double mb = static_cast<double>(SIZE) / (1024 * 1024);
    const double oursRate = mb / Median(ours);
    const double peerRate = mb / Median(peer);
    std::printf("FTP, a %.0f MB file from pyftpdlib into memory (median of %d)\n", mb, RUNS);
    std::printf("  FTP connection  %8.1f MB/s\n", oursRate);
    std::printf("  python ftplib   %8.1f MB/s\n", peerRate);
    std::printf("  ratio ours/peer %8.2f\n", oursRate / peerRate);
    return 0;
}
