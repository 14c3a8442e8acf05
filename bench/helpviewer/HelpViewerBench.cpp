// The help viewer beside a bare Qt application opening one window, in the
// same run:
// - cold start: from starting a fresh process to its first painted window
//   (the viewer on its manual at topic 300; the peer a QTextBrowser window
//   with the same page's HTML), median of RUNS starts;
// - a help request's round trip: from the client sending HELP_GET_BY_ID to
//   the topic shown and painted in the running viewer, beside the same
//   request channel delivering to a bare Qt window that shows the page.
//
// Usage: helpviewer_bench (finds helpviewer.hlp and zhelp beside itself).
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when unset).
#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/HelpRequestData.h"
#include "helpviewer/QkHApp.h"
#include "platform/ipc/IpcClient.h"
#include "platform/ipc/IpcServer.h"
#include "platform/os/OProcess.h"
#include "platform/tools/ModuleSearch.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QTextBrowser>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qk;
using namespace qk::viewer;

namespace {

constexpr int RUNS = 7, TRIPS = 40;

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Report(const char* fd)
{
    const int n = fd ? std::atoi(fd) : -1;
    if (n >= 0)
        (void)!::write(n, "1", 1);
}

// Child: the viewer up to its first painted topic.
int ChildViewer(const char* file)
{
    QkHApp app;
    if (!app.Start({String(file), String("300")}))
        return 1;
    HelpDocMDI* win =
        app.GetFrame()->GetDocWindows().empty() ? nullptr : app.GetFrame()->GetDocWindows()[0];
    if (!win)
        return 1;
    win->GetHelpWin()->GetMainView()->Update();
    Report(std::getenv(OProcess::IO_RESOURCE_VARIABLE));
    app.Teardown();
    return 0;
}

// Child: a bare Qt application showing one window with the same page.
int ChildQt(const char* page, int argc, char** argv)
{
    QApplication qt(argc, argv);
    QTextBrowser browser;
    browser.resize(900, 660);
    browser.setHtml(QString::fromStdString(ReadAll(page)));
    browser.show();
    browser.repaint();
    Report(std::getenv(OProcess::IO_RESOURCE_VARIABLE));
    return 0;
}

// Starts this program as a child and times it to its report.
double ColdStart(const std::string& self, const std::vector<std::string>& args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const auto t0 = Clock::now();
    OProcess child(self, args);
    child.provideIOResource(fds[1]);
    if (!child.execute())
        return -1;
    ::close(fds[1]);
    char c = 0;
    const bool ok = ::read(fds[0], &c, 1) == 1;
    const auto t1 = Clock::now();
    ::close(fds[0]);
    child.join();
    return ok ? Ms(t0, t1) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path bin = fs::path(ModuleSearch::FolderOf(reinterpret_cast<const void*>(&Ms)));
    const fs::path work =
        fs::temp_directory_path() / ("helpviewer-bench-" + std::to_string(getpid()));
    if (argc >= 3 && std::string(argv[1]) == "--child-viewer")
        return ChildViewer(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "--child-qt")
        return ChildQt(argv[2], argc, argv);

    fs::create_directories(work / "run");
    fs::permissions(work / "run", fs::perms::owner_all);
    fs::copy_file(bin / "helpviewer.hlp", work / "manual.qkh");
    fs::copy_file(bin / "zhelp", work / "zhelp");
    {
        // The peer's page: topic 300 as it is in the archive.
        OProcess unzip("/usr/bin/unzip",
                       {"-q", "-o", (bin / "zhelp").string(), "-d", (work / "pages").string()});
        if (!unzip.execute() || unzip.join() != 0) {
            std::printf("cannot unpack the manual's pages\n");
            return 1;
        }
    }
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (work / "run").c_str(), 1);
    const std::string self = (bin / "helpviewer_bench").string();
    const std::string file = (work / "manual.qkh").string();

    std::vector<double> viewerStart, qtStart;
    for (int i = 0; i < RUNS; ++i) {
        viewerStart.push_back(ColdStart(self, {"--child-viewer", file}));
        qtStart.push_back(ColdStart(self, {"--child-qt", (work / "pages/reading.htm").string()}));
    }
    std::printf("cold start to first painted topic: helpviewer %.1f ms, bare Qt window %.1f ms "
                "(median of %d)\n",
                Median(viewerStart), Median(qtStart), RUNS);

    // Round trips: the viewer in this process, the client on a thread.
    std::vector<double> viewerTrip, qtTrip;
    {
        QkHApp app;
        if (!app.Start({}))
            return 1;
        const String manual(file);
        ApplicationEvent first(IpcClient::OwnAddress(String("bench")), String("HELP_GET_BY_ID"),
                               String(*HelpRequestData::Make(manual, "100")));
        app.AppEvent(first);
        HelpDocMDI* win = app.GetFrame()->GetDocWindows()[0];
        for (int i = 0; i < TRIPS; ++i) {
            const uint32_t id = i % 2 ? 300 : 500;
            IpcRequest r;
            r.event = String("HELP_GET_BY_ID");
            r.data = *HelpRequestData::Make(manual, std::to_string(id));
            r.sender = IpcClient::OwnAddress(String("bench"));
            const auto t0 = Clock::now();
            std::thread client([&] { IpcClient::Send(String("zhelp"), r); });
            while (win->GetDocInfo()->pTopicTable->GetCurKey() != id)
                Application::Yield();
            win->GetHelpWin()->GetMainView()->Update();
            const auto t1 = Clock::now();
            client.join();
            viewerTrip.push_back(Ms(t0, t1));
        }
        app.Teardown();
    }
    {
        QTextBrowser browser;
        browser.resize(900, 660);
        browser.show();
        const std::string pages[2] = {ReadAll(work / "pages/printing.htm"),
                                      ReadAll(work / "pages/reading.htm")};
        std::atomic<int> shown{-1};
        IpcServer server;
        server.SetRequestHdl([&](const IpcRequest& r) {
            const int which = HelpRequestData::Read(r.data).topic == "300" ? 1 : 0;
            browser.setHtml(QString::fromStdString(pages[which]));
            browser.repaint();
            shown = which;
        });
        server.Listen(String("zhelp"));
        for (int i = 0; i < TRIPS; ++i) {
            const int which = i % 2;
            IpcRequest r;
            r.event = String("HELP_GET_BY_ID");
            r.data = *HelpRequestData::Make(file, which ? "300" : "500");
            const auto t0 = Clock::now();
            std::thread client([&] { IpcClient::Send(String("zhelp"), r); });
            while (shown != which)
                Application::Yield();
            const auto t1 = Clock::now();
            client.join();
            qtTrip.push_back(Ms(t0, t1));
        }
    }
    std::printf("request round trip to the topic shown: helpviewer %.2f ms, bare Qt window "
                "%.2f ms (median of %d)\n",
                Median(viewerTrip), Median(qtTrip), TRIPS);
    fs::remove_all(work);
    return 0;
}
