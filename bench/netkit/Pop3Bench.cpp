// POP3 benchmark: 100 messages of 100 KB from dovecot, listed and retrieved
// over one connection through the core mailer (libnetkit loaded as hosts
// load it) and through python3 poplib, alternately, median of three runs
// each, after one untimed pass; prints messages/s of both and the ratio.
#include "BenchSupport.h"

#include "platform/netkit/tests/Dovecot.h"
#include "platform/tools/QkMemoryStream.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace qk;
using namespace netkit_bench;
using netkit_test::Dovecot;

namespace {

constexpr int MESSAGES = 100;
constexpr size_t MESSAGE_SIZE = 100 * 1024;
constexpr int RUNS = 3;

double Ours(INetSession& session, const std::string& address)
{
    auto mailer = session.NewMailer();
    const auto start = std::chrono::steady_clock::now();
    if (Step([&](Wait& w) { return mailer->OpenRecvConnection(String(address), &OnReply, &w); }) !=
            INETMAIL_OK ||
        Step([&](Wait& w) {
            return mailer->LoginRecvConnection(String("alice"), String("secret"), &OnReply, &w);
        }) != INETMAIL_OK)
        return 0;
    std::vector<INetCoreMailerListEntry> list;
    Step([&](Wait& w) { return mailer->GetMessageList(list, &OnReply, &w); });
    for (const INetCoreMailerListEntry& e : list) {
        QkMemoryStream body;
        auto message = mailer->NewMessage();
        message->SetDocumentStream(&body);
        if (Step([&](Wait& w) {
                return mailer->RetrieveMessage(e.number, *message, &OnReply, &w);
            }) != INETMAIL_OK)
            return 0;
    }
    Step([&](Wait& w) { return mailer->CloseRecvConnection(&OnReply, &w); });
    if (list.size() != MESSAGES)
        return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    Dovecot dovecot;
    if (!dovecot.IsRunning()) {
        std::fprintf(stderr, "dovecot did not start\n");
        return 1;
    }
    std::string line(76, 'x');
    std::string body;
    while (body.size() < MESSAGE_SIZE)
        body += line + "\n";
    for (int i = 0; i < MESSAGES; ++i) {
        const std::string mail = "From: Bench <bench@example.org>\nTo: alice@example.org\n"
                                 "Subject: mail " +
                                 std::to_string(i) + "\n\n" + body;
        if (!dovecot.Deliver(mail)) {
            std::fprintf(stderr, "dovecot-lda failed\n");
            return 1;
        }
    }
    // dovecot builds its index of the mailbox on the first session: an
    // untimed pass first, so that no timed run pays for it.
    if (Ours(Session(), dovecot.Address()) <= 0) {
        std::fprintf(stderr, "the first pass failed\n");
        return 1;
    }
    std::vector<double> ours, peer;
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(Ours(Session(), dovecot.Address()));
        peer.push_back(PeerSeconds({POPLIB_PEER, std::to_string(dovecot.Port())}));
    }
    if (Median(ours) <= 0 || Median(peer) <= 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double oursRate = MESSAGES / Median(ours);
    const double peerRate = MESSAGES / Median(peer);
    std::printf("POP3, %d messages of %zu KB from dovecot over one connection (median of %d)\n",
                MESSAGES, MESSAGE_SIZE / 1024, RUNS);
    std::printf("  core mailer     %8.1f messages/s\n", oursRate);
    std::printf("  python poplib   %8.1f messages/s\n", peerRate);
    std::printf("  ratio ours/peer %8.2f\n", oursRate / peerRate);
    return 0;
}
