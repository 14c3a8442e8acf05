// The SMTP/POP3 driver benchmark: a POP3 fetch of 100 messages of 100 KB from
// dovecot (LoadMailList, each mail converted and stored in a host folder)
// beside python3 poplib, and a send of mails with a 10 MB attachment to
// aiosmtpd (Send, one connection per mail) beside python3 smtplib; mails/s
// and peak memory (the largest resident size of the process that did the
// work, each run in a process of its own); the fetch takes the median of
// three runs, the send one run of 10 mails (aiosmtpd's Python line reader
// takes about 2 s a mail and bounds both sides), or of `mails` given as the
// first argument. The CPU time of our runs (the timed work's own, without the
// library's start) shows that waiting never spins a core, and how much of the
// time is ours rather than the server's.
#include "mail/INetWrapper.h"
#include "mail/IncomingMail.h"
#include "mail/MailFolderManager.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/SmtpMailServer.h"
#include "platform/netkit/INetSession.h"
#include "platform/netkit/tests/Dovecot.h"
#include "platform/netkit/tests/LocalServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qk;

namespace {

constexpr int MESSAGES = 100;
constexpr size_t MESSAGE_SIZE = 100 * 1024;
constexpr int MAILS_DEFAULT = 10; // 100 take about 12 minutes through aiosmtpd
constexpr size_t ATTACHMENT_SIZE = 10 * 1024 * 1024;
constexpr int RUNS = 3;
constexpr int SEND_RUNS = 1;

struct Run {
    double seconds = 0; // 0: failed
    double cpuSeconds = 0;
    long peakKb = 0;
};

class CountingFolder : public MailFolderManager {
public:
    int AddMail(const Mail&, MailFolder) override { return 1; }
};

// A timed piece of work: its seconds (0: failed) and the CPU time it took.
struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;
};

double CpuSeconds(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double OwnCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

// Runs `work` in a child process.
Run InChild(const std::function<Timed()>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Timed timed = work();
        (void)!write(fds[1], &timed, sizeof timed);
        _exit(0); // the parent's servers are the parent's
    }
    close(fds[1]);
    Timed timed;
    if (read(fds[0], &timed, sizeof timed) != sizeof timed)
        timed = {};
    close(fds[0]);
    Run run;
    run.seconds = timed.seconds;
    run.cpuSeconds = timed.cpuSeconds;
    rusage usage{};
    int status = 0;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return {};
    run.peakKb = usage.ru_maxrss;
    return run;
}

// Runs python3 with `args`; its printed seconds and its peak memory.
Run Peer(std::vector<std::string> args)
{
    char outTemplate[] = "/tmp/mail-bench-peer-XXXXXX";
    const int out = mkstemp(outTemplate);
    if (out < 0)
        return {};
    close(out);
    args.insert(args.begin(), "/usr/bin/python3");
    Run run;
    rusage usage{};
    if (netkit_test::LocalServer::RunToEnd(args, "", outTemplate, &usage) == 0) {
        std::ifstream(outTemplate) >> run.seconds;
        run.peakKb = usage.ru_maxrss;
        run.cpuSeconds = CpuSeconds(usage);
    }
    unlink(outTemplate);
    return run;
}

// A driver as a host makes it, on a fresh library.
struct Driver {
    explicit Driver(const MailInfo& info)
    {
        system.SetMailInfoFunc([info](MailInfo* out) { *out = info; });
        session = INetSessionRef(wrapper.NewINetSession());
        MailInfoHeader header;
        header.driver = MAILDRIVER_SMTP;
        header.user = "alice";
        header.password = "secret";
        header.folderKey = "inbox";
        if (session)
            server = std::make_unique<SmtpMailServer>(system, session->NewMailer(), header);
        if (server)
            server->SetFolderManagerFactory(
                [](const String&) { return std::make_unique<CountingFolder>(); });
    }
    MailSystem system;
    INetWrapper wrapper;
    INetSessionRef session;
    std::unique_ptr<SmtpMailServer> server;
};

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Timed OursFetch(const MailInfo& info)
{
    Driver d(info);
    if (!d.server)
        return {};
    const double cpu = OwnCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    MessageRefList list;
    d.server->LoadMailList(list, false);
    const Timed timed{Seconds(start), OwnCpuSeconds() - cpu};
    return list.size() == MESSAGES && d.server->GetErrorCode() == MAILERR_OK ? timed : Timed{};
}

Timed OursSend(const MailInfo& info, const std::string& attachment, int mails)
{
    Driver d(info);
    if (!d.server)
        return {};
    const double cpu = OwnCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < mails; ++n) {
        OutgoingMail mail;
        mail.SetSubject("mail " + std::to_string(n));
        mail.SetBody("line one\nline two\n");
        mail.AddReceiver("ok@example.org", MAILRCV_TO);
        mail.AttachFile(attachment, "data.bin");
        if (d.server->Send(mail) != MAILERR_OK)
            return {};
    }
    return {Seconds(start), OwnCpuSeconds() - cpu};
}

Run Median(std::vector<Run> runs)
{
    for (const Run& r : runs)
        if (r.seconds <= 0)
            return {};
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    return runs[runs.size() / 2];
}

void Print(const std::string& what, int count, const Run& ours, const Run& peer,
           const char* peerName)
{
    std::printf("%s\n", what.c_str());
    std::printf("  SMTP/POP3 driver %8.1f mails/s  peak %6.1f MB  CPU %5.2f s of %5.2f s\n",
                count / ours.seconds, ours.peakKb / 1024.0, ours.cpuSeconds, ours.seconds);
    std::printf("  %-16s %8.1f mails/s  peak %6.1f MB\n", peerName, count / peer.seconds,
                peer.peakKb / 1024.0);
    std::printf("  ratio ours/peer  %8.2f\n", peer.seconds / ours.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    const int mails = argc > 1 ? std::max(1, std::atoi(argv[1])) : MAILS_DEFAULT;
    netkit_test::Dovecot dovecot;
    if (!dovecot.IsRunning()) {
        std::fprintf(stderr, "dovecot did not start\n");
        return 1;
    }
    std::string body;
    while (body.size() < MESSAGE_SIZE)
        body += std::string(76, 'x') + "\n";
    for (int i = 0; i < MESSAGES; ++i) {
        if (!dovecot.Deliver("From: Bench <bench@example.org>\nTo: alice@example.org\n"
                             "Subject: mail " +
                             std::to_string(i) + "\nMessage-ID: <" + std::to_string(i) +
                             "@bench>\n\n" + body)) {
            std::fprintf(stderr, "dovecot-lda failed\n");
            return 1;
        }
    }
    netkit_test::LocalServer smtp({SMTP_SERVER, "{port}", "-"});
    if (!smtp.IsRunning()) {
        std::fprintf(stderr, "aiosmtpd did not start\n");
        return 1;
    }
    char fileTemplate[] = "/tmp/mail-bench-attachment-XXXXXX";
    const int fd = mkstemp(fileTemplate);
    const std::string attachment = fileTemplate;
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>((i * 2654435761u) >> 13);
    bool written = fd >= 0;
    for (size_t n = 0; written && n < ATTACHMENT_SIZE; n += block.size())
        written = write(fd, block.data(), block.size()) == ssize_t(block.size());
    if (fd >= 0)
        close(fd);
    if (!written) {
        std::fprintf(stderr, "the attachment could not be written\n");
        unlink(fileTemplate);
        return 1;
    }

    MailInfo info;
    info.sender = "bench@example.org";
    info.recvServer = dovecot.Address();
    info.sendServer = "127.0.0.1:" + std::to_string(smtp.Port());
    std::vector<Run> oursFetch, peerFetch, oursSend, peerSend;
    for (int run = 0; run < RUNS; ++run) {
        oursFetch.push_back(InChild([&] { return OursFetch(info); }));
        peerFetch.push_back(Peer({POPLIB_PEER, std::to_string(dovecot.Port())}));
    }
    for (int run = 0; run < SEND_RUNS; ++run) {
        oursSend.push_back(InChild([&] { return OursSend(info, attachment, mails); }));
        peerSend.push_back(
            Peer({SMTPLIB_PEER, std::to_string(smtp.Port()), std::to_string(mails), attachment}));
    }
    unlink(fileTemplate);
    const Run of = Median(oursFetch), pf = Median(peerFetch);
    const Run os = Median(oursSend), ps = Median(peerSend);
    if (of.seconds <= 0 || pf.seconds <= 0 || os.seconds <= 0 || ps.seconds <= 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    Print("POP3 fetch, 100 messages of 100 KB from dovecot (median of 3; the driver also parses,\n"
          "converts and stores every mail, poplib only downloads; netkit_pop3_bench leaves out\n"
          "the conversion and the store)",
          MESSAGES, of, pf, "python poplib");
    Print("SMTP send, " + std::to_string(mails) + " mails with a 10 MB attachment to aiosmtpd",
          mails, os, ps, "python smtplib");
    return 0;
}
