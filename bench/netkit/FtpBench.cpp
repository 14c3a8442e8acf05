// FTP benchmark: a 100 MB file retrieved from pyftpdlib into memory through
// an FTP connection of libnetkit (loaded as hosts load it) and through
// python3 ftplib, alternately, median of three runs each; prints MB/s of
// both and the ratio.
#include "platform/netkit/INetSession.h"
#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/netkit/tests/LocalServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <string>
#include <vector>

using namespace qk;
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

double Peer(uint16_t port, const std::string& dir)
{
    const std::string out = dir + "/peer.txt";
    LocalServer::RunToEnd({"/usr/bin/python3", FTPLIB_PEER, std::to_string(port), "big.bin"}, "",
                          out);
    double seconds = 0;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &seconds) != 1)
            seconds = 0;
        std::fclose(f);
    }
    return seconds;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    void* lib = dlopen(NETKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto init =
        reinterpret_cast<netkit::GlobalInitializeFn>(dlsym(lib, netkit::ENTRY_GLOBAL_INITIALIZE));
    auto newSession =
        reinterpret_cast<netkit::NewINetSessionFn>(dlsym(lib, netkit::ENTRY_NEW_SESSION));
    init();
    INetSessionRef session(newSession());

    std::vector<double> ours, peer;
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(Ours(*session.get(), server->Port()));
        peer.push_back(Peer(server->Port(), dir));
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
