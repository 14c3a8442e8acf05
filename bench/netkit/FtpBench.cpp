// FTP benchmark: a 100 MB file retrieved from pyftpdlib into memory through
// an FTP connection of libnetkit (loaded as hosts load it), through python3
// ftplib, and through the curl command-line tool twice: discarding the bytes
// (to /dev/null) and keeping them (a file beside the served one, in memory
// where /dev/shm is there), alternately after one untimed retrieve, median
// of three runs each; prints MB/s of each and the ratios.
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
        std::fprintf(stderr, "retrieve failed (%u, %llu bytes): %s\n", unsigned(w.code),
                     (unsigned long long)w.bytes, c->GetErrorText().c_str());
        return 0;
    }
    return seconds;
}

// The curl command-line tool's seconds for the same file, written to
// `output` (removed afterwards unless it is /dev/null); 0 when it failed.
double CurlSeconds(uint16_t port, const std::string& output)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string url = "ftp://127.0.0.1:" + std::to_string(port) + "/big.bin";
    const int status = LocalServer::RunToEnd(
        {"/usr/bin/curl", "-s", "-f", "-u", "qk:secret", "-o", output, url}, "/dev/null", "");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (output != "/dev/null")
        std::filesystem::remove(output);
    return status == 0 ? seconds : 0;
}

double Rate(double mb, double seconds)
{
    return seconds > 0 ? mb / seconds : 0;
}

} // namespace

int main()
{
    // The file lives in memory where it can (a shared machine's disk may be
    // short of 100 MB), in /tmp otherwise.
    char shmTemplate[] = "/dev/shm/netkit-ftpbench-XXXXXX";
    char tmpTemplate[] = "/tmp/netkit-ftpbench-XXXXXX";
    const char* made = mkdtemp(shmTemplate);
    if (!made)
        made = mkdtemp(tmpTemplate);
    if (!made) {
        std::fprintf(stderr, "no folder for the file\n");
        return 1;
    }
    const std::string dir = made;
    {
        std::ofstream big(dir + "/big.bin", std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (uint64_t n = 0; n < SIZE; n += block.size())
            big.write(block.data(), static_cast<std::streamsize>(block.size()));
        if (!big.flush()) {
            std::fprintf(stderr, "the file could not be written\n");
            return 1;
        }
    }
    auto server =
        std::make_unique<LocalServer>(std::vector<std::string>{FTP_SERVER, "{port}", dir});
    if (!server->IsRunning()) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }
    // An untimed retrieve first: the server's first transfer is no one's.
    if (Ours(Session(), server->Port()) <= 0)
        return 1;
    std::vector<double> ours, peer, curl, curlKept;
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(Ours(Session(), server->Port()));
        peer.push_back(PeerSeconds({FTPLIB_PEER, std::to_string(server->Port()), "big.bin"}));
        curl.push_back(CurlSeconds(server->Port(), "/dev/null"));
        curlKept.push_back(CurlSeconds(server->Port(), dir + "/kept.bin"));
    }
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    const double mb = static_cast<double>(SIZE) / (1024 * 1024);
    const double oursRate = Rate(mb, Median(ours));
    const double peerRate = Rate(mb, Median(peer));
    const double curlRate = Rate(mb, Median(curl));
    const double keptRate = Rate(mb, Median(curlKept));
    std::printf("FTP, a %.0f MB file from pyftpdlib into memory (median of %d)\n", mb, RUNS);
    std::printf("  FTP connection     %8.1f MB/s\n", oursRate);
    std::printf("  python ftplib      %8.1f MB/s\n", peerRate);
    std::printf("  curl (to null)     %8.1f MB/s\n", curlRate);
    std::printf("  curl (to %-8s) %8.1f MB/s\n", dir.starts_with("/dev/shm") ? "/dev/shm" : "/tmp",
                keptRate);
    if (peerRate > 0)
        std::printf("  ratio ours/ftplib  %8.2f\n", oursRate / peerRate);
    if (curlRate > 0)
        std::printf("  ratio ours/curl    %8.2f (curl discarding)\n", oursRate / curlRate);
    if (keptRate > 0)
        std::printf("  ratio ours/curl    %8.2f (curl keeping the file)\n", oursRate / keptRate);
    return 0;
}
