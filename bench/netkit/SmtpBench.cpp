// SMTP benchmark: 1,000 mails over one connection to aiosmtpd, through the
// core mailer (libnetkit loaded as hosts load it) and through python3
// smtplib, alternately, median of three runs each; prints mails/s of both
// and the ratio.
#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/QkMemoryStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <glib.h>
#include <memory>
#include <string>
#include <vector>

using namespace qk;
using netkit_test::LocalServer;

namespace {

constexpr int MAILS = 1000;
constexpr int RUNS = 3;

struct Wait {
    int code = -1;
    bool done = false;
};

int OnReply(INetCoreMailer*, int code, String*, void* data, void*)
{
    auto* w = static_cast<Wait*>(data);
    w->code = code;
    w->done = true;
    return 0;
}

template <typename Start> int Step(Start start)
{
    Wait w;
    if (!start(w))
        return -1;
    while (!w.done)
        g_main_context_iteration(nullptr, TRUE);
    return w.code;
}

double Ours(INetSession& session, uint16_t port)
{
    auto mailer = session.NewMailer();
    const String server("127.0.0.1:" + std::to_string(port));
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += "A short mail body.\n";
    const auto start = std::chrono::steady_clock::now();
    Step([&](Wait& w) { return mailer->OpenSendConnection(server, &OnReply, &w); });
    for (int i = 0; i < MAILS; ++i) {
        QkMemoryStream stream;
        stream.Write(body.data(), body.size());
        stream.Seek(0);
        auto msg = mailer->NewMessage();
        msg->SetFrom(String("Bench <bench@example.org>"));
        msg->SetTo(String("someone@example.org"));
        msg->SetSubject(String("mail " + std::to_string(i)));
        msg->SetContentType(String("text/plain; charset=utf-8"));
        msg->SetDocumentStream(&stream);
        if (Step([&](Wait& w) { return mailer->SendMessage(*msg, &OnReply, &w); }) != 250) {
            std::fprintf(stderr, "send failed\n");
            return 0;
        }
    }
    Step([&](Wait& w) { return mailer->CloseSendConnection(&OnReply, &w); });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Peer(uint16_t port, const std::string& spool)
{
    const std::string out = spool + "/peer.txt";
    LocalServer::RunToEnd(
        {"/usr/bin/python3", SMTPLIB_PEER, std::to_string(port), std::to_string(MAILS)}, "", out);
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
    char spoolTemplate[] = "/tmp/netkit-bench-XXXXXX";
    const char* spool = mkdtemp(spoolTemplate);
    auto server =
        std::make_unique<LocalServer>(std::vector<std::string>{SMTP_SERVER, "{port}", spool});
    if (!server->IsRunning()) {
        std::fprintf(stderr, "aiosmtpd did not start\n");
        return 1;
    }
    const uint16_t port = server->Port();

    void* lib = dlopen(NETKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto init =
        reinterpret_cast<netkit::GlobalInitializeFn>(dlsym(lib, netkit::ENTRY_GLOBAL_INITIALIZE));
    auto newSession =
        reinterpret_cast<netkit::NewINetSessionFn>(dlsym(lib, netkit::ENTRY_NEW_SESSION));
    init();
    INetSessionRef session(newSession());

    std::vector<double> ours, peer;
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(Ours(*session.get(), port));
        peer.push_back(Peer(port, spool));
    }
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(spool, ignored);

    const double oursRate = MAILS / Median(ours);
    const double peerRate = MAILS / Median(peer);
    std::printf("SMTP, %d mails to aiosmtpd over one connection (median of %d)\n", MAILS, RUNS);
    std::printf("  core mailer     %8.1f mails/s\n", oursRate);
    std::printf("  python smtplib  %8.1f mails/s\n", peerRate);
    std::printf("  ratio ours/peer %8.2f\n", oursRate / peerRate);
    return 0;
}
