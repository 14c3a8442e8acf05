// SMTP benchmark: 1,000 mails over one connection to aiosmtpd, through the
// core mailer (libnetkit loaded as hosts load it) and through python3
// smtplib, alternately, median of three runs each; prints mails/s of both
// and the ratio.
#include "BenchSupport.h"

#include "platform/netkit/tests/LocalServer.h"
#include "platform/tools/QkMemoryStream.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <glib.h>
#include <memory>
#include <string>
#include <vector>

using namespace qk;
using namespace netkit_bench;
using netkit_test::LocalServer;

namespace {

constexpr int MAILS = 1000;
constexpr int RUNS = 3;

// Times the whole exchange on one connection: opening it, sending MAILS messages and closing it.
// The first send whose reply is not 250 ends the run with 0 seconds.
double Ours(INetSession& session, uint16_t port)
{
    auto mailer = session.NewMailer();
    const String server("127.0.0.1:" + std::to_string(port));
    // The body is built before the clock starts: 20 lines of 19 bytes, 380 bytes per mail.
    std::string body;
    for (int i = 0; i < 20; ++i)
        body += "A short mail body.\n";
    const auto start = std::chrono::steady_clock::now();
    Step([&](Wait& w) { return mailer->OpenSendConnection(server, &OnReply, &w); });
    for (int i = 0; i < MAILS; ++i) {
        // Each mail gets its own stream, written and then rewound to 0 so the mailer reads it from
        // the start; stream and message outlive the send because Step returns only after the
        // reply.
        QkMemoryStream stream;
        stream.Write(body.data(), body.size());
        stream.Seek(0);
        auto msg = mailer->NewMessage();
        msg->SetFrom(String("Bench <bench@example.org>"));
        msg->SetTo(String("someone@example.org"));
        msg->SetSubject(String("mail " + std::to_string(i)));
        msg->SetContentType(String("text/plain; charset=utf-8"));
        msg->SetDocumentStream(&stream);
        // 250 is the SMTP reply for a message accepted.
        if (Step([&](Wait& w) { return mailer->SendMessage(*msg, &OnReply, &w); }) != 250) {
            std::fprintf(stderr, "send failed\n");
            return 0;
        }
    }
    Step([&](Wait& w) { return mailer->CloseSendConnection(&OnReply, &w); });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    // The spool folder is handed to the server script, and it is removed only after the server has
    // been stopped by the reset below.
    char spoolTemplate[] = "/tmp/netkit-bench-XXXXXX";
    const char* spool = mkdtemp(spoolTemplate);
    auto server =
        std::make_unique<LocalServer>(std::vector<std::string>{SMTP_SERVER, "{port}", spool});
    if (!server->IsRunning()) {
        std::fprintf(stderr, "aiosmtpd did not start\n");
        return 1;
    }
    const uint16_t port = server->Port();

    std::vector<double> ours, peer;
    // Our run and the smtplib run alternate so that both see much the same load on the machine.
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(Ours(Session(), port));
        peer.push_back(PeerSeconds({SMTPLIB_PEER, std::to_string(port), std::to_string(MAILS)}));
    }
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(spool, ignored);

    // Rates are mails per median second, e.g. 1,000 mails with a median of 0.5 s give 2,000
    // mails/s.
    const double oursRate = MAILS / Median(ours);
    const double peerRate = MAILS / Median(peer);
    std::printf("SMTP, %d mails to aiosmtpd over one connection (median of %d)\n", MAILS, RUNS);
    std::printf("  core mailer     %8.1f mails/s\n", oursRate);
    std::printf("  python smtplib  %8.1f mails/s\n", peerRate);
    std::printf("  ratio ours/peer %8.2f\n", oursRate / peerRate);
    return 0;
}
