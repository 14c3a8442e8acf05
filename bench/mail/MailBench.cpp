// Mail library benchmark (figures are ratios from one run on a shared
// machine, median of RUNS each):
//  1. a 10,000-message mailbox made by python3 email and mailbox, listed and
//     every mail opened (sender, subject, receivers, date, body) by the UNIX
//     driver, beside python3 mailbox doing the same in its own process
//     (its own timer, so interpreter start-up is not counted);
//  2. a mail with 16 attachments of a real photograph saved to and loaded
//     from a ".vmd" file, in MB/s, beside copying the same bytes from file to
//     file (the physical limit).
#include "mail/IncomingMail.h"
#include "mail/MailSystem.h"
#include "mail/OutgoingMail.h"
#include "mail/UnxMailServer.h"
#include "platform/tools/QkFileStream.h"
#include "platform/tools/testing/RunProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace qk;

namespace {

constexpr int MAILS = 10000;
constexpr int RUNS = 5;
constexpr int PHOTOS = 16;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The standard output of a program run by argument vector.
std::string Capture(const std::vector<std::string>& argv)
{
    return qk::test::RunProgram(argv).output;
}

double OursMailbox(MailSystem& system, size_t& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<MailServer> server = system.CreateServer(MAILDRIVER_UNIX);
    uint16_t n = server ? server->GetMailCount() : 0;
    bytes = 0;
    for (uint16_t i = 0; i < n; ++i) {
        auto mail = server->GetMail(i, true, false);
        bytes += mail->GetBody().size() + mail->GetSubject().size() + mail->GetSender().size();
    }
    double s = Seconds(start);
    if (n != MAILS) {
        std::fprintf(stderr, "mail_bench: listed %u mails, not %d\n", n, MAILS);
        std::exit(1);
    }
    return s;
}

double CopyFile(const std::string& from, const std::string& to)
{
    const auto start = std::chrono::steady_clock::now();
    {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
    return Seconds(start);
}

} // namespace

int main()
{
    char folder[] = "/tmp/mail_bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    const std::string box = dir + "/mbox";
    if (qk::test::RunProgram({"/usr/bin/python3", MBOX_PEER, "make", box, std::to_string(MAILS)})
            .exitCode != 0)
        return 1;
    setenv("MAIL", box.c_str(), 1);
    MailSystem system;
    std::vector<double> ours, theirs;
    size_t bytes = 0;
    for (int r = 0; r < RUNS; ++r) {
        ours.push_back(OursMailbox(system, bytes));
        theirs.push_back(
            std::strtod(Capture({"/usr/bin/python3", MBOX_PEER, "read", box}).c_str(), nullptr));
    }
    const double oursRate = MAILS / Median(ours), theirRate = MAILS / Median(theirs);
    std::printf("mailbox: %d mails, %.1f MB\n", MAILS,
                double(std::filesystem::file_size(box)) / 1e6);
    std::printf("  list + open every mail: ours %.0f mails/s, python3 mailbox %.0f mails/s, "
                "ratio %.2f\n",
                oursRate, theirRate, oursRate / theirRate);

    OutgoingMail mail;
    mail.SetSubject("Photographs");
    mail.SetBody("Sixteen copies of one photograph.\n");
    mail.AddReceiver("someone@example.org", MAILRCV_TO);
    for (int i = 0; i < PHOTOS; ++i)
        mail.AttachFile(PHOTO, "photo" + std::to_string(i) + ".jpg");
    const std::string vmd = dir + "/mail.vmd";
    std::vector<double> save, load, copy;
    for (int r = 0; r < RUNS; ++r) {
        auto start = std::chrono::steady_clock::now();
        {
            QkFileStream out(vmd, STREAM_WRITE | STREAM_TRUNC);
            mail.Save(out, true);
        }
        save.push_back(Seconds(start));
        start = std::chrono::steady_clock::now();
        {
            QkFileStream in(vmd, STREAM_READ);
            Mail::SkipPreamble(in);
            Mail back;
            back.Load(in, true);
            if (back.GetAttachCount() != PHOTOS)
                return 1;
        }
        load.push_back(Seconds(start));
        copy.push_back(CopyFile(vmd, dir + "/copy.vmd"));
    }
    const double mb = double(std::filesystem::file_size(vmd)) / 1e6;
    std::printf(".vmd: %.1f MB (%d attachments)\n", mb, PHOTOS);
    std::printf("  save: ours %.0f MB/s, file copy %.0f MB/s, ratio %.2f\n", mb / Median(save),
                mb / Median(copy), Median(copy) / Median(save));
    std::printf("  load: ours %.0f MB/s, file copy %.0f MB/s, ratio %.2f\n", mb / Median(load),
                mb / Median(copy), Median(copy) / Median(load));
    std::filesystem::remove_all(dir);
    return 0;
}
