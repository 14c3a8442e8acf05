// The main help window over the libgsf HTML manual: the time from opening
// the compiled help file to the first painted topic, and the latency of
// going from topic to topic (load, layout, paint), beside a bare
// QTextBrowser loading and painting the same HTML pages in the same run.
// Opening is timed twice: the first window of a process (which pays the
// widgets' and fonts' one-time start; each side is timed in a fresh process
// of its own, so neither pays the other's start) and a later one.
//
// Then a full-text search for "vacuum" over the SQLite manual (sqlite3-doc,
// 766 pages): in the window's way (the search monitor shown, events let in
// on every page) beside the library's search without a monitor.
//
// Usage: helpwindow_bench [MANUAL_FOLDER] (default: the libgsf manual).
// (helpwindow_bench --first ours|qt WORK_FOLDER is the child run that times
// one side's first window.)
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when unset).
#include "bench/help/ManualHelpFile.h"
#include "help/HelpDocInfo.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/search/SearchMonitor.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "help/window/SearchMonitorWindow.h"
#include "platform/tools/testing/RunProgram.h"
#include "platform/ui/WorkWindow.h"

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace qk;

namespace {

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

constexpr int WIDTH = 800, HEIGHT = 600;

// The topics of the compiled file and their pages, for the browser.
struct Manual {
    String file;
    std::vector<uint32_t> ids;
    std::vector<std::string> pages;
};

bool ReadManual(const fs::path& work, Manual& m)
{
    m.file = String((work / "manual.qkh").string());
    HelpDocInfo info;
    if (info.ReadHeader(m.file, false) != 0)
        return false;
    for (const auto& [id, topic] : info.pTopicTable->Entries())
        if (topic->nFromFile) {
            m.ids.push_back(id);
            m.pages.push_back((work / fs::path(std::string(topic->aURL)).filename()).string());
        }
    return !m.ids.empty();
}

struct Ours {
    std::unique_ptr<WorkWindow> frame = std::make_unique<WorkWindow>(nullptr);
    std::unique_ptr<ComplexHelpWindow> win;
};

// Open the file, show the window, load and paint the first topic.
double OpenOurs(const Manual& m, Ours& o)
{
    const auto t0 = Clock::now();
    auto info = std::make_unique<HelpDocInfo>();
    if (info->ReadHeader(m.file, false) != 0)
        return -1.0;
    info->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    o.frame->SetSizePixel(Size(WIDTH, HEIGHT));
    o.win = std::make_unique<ComplexHelpWindow>(o.frame.get(), info.release(), HELPMODE_TREE, true);
    o.win->SetPosSizePixel(Point(0, 0), Size(WIDTH, HEIGHT));
    o.win->Show();
    o.win->LoadTopic(m.ids.front(), uint32_t(0));
    o.win->GetMainView()->Update();
    return ms(t0, Clock::now());
}

double OpenQt(const Manual& m, QTextBrowser& b)
{
    const auto t0 = Clock::now();
    b.resize(WIDTH, HEIGHT);
    b.setSource(QUrl::fromLocalFile(QString::fromStdString(m.pages.front())));
    b.grab();
    return ms(t0, Clock::now());
}

// The first window of a fresh process of this program: "ours" or "qt".
double FirstInProcess(const char* which, const fs::path& work)
{
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const qk::test::ProgramResult child =
        qk::test::RunProgram({self, "--first", which, work.string()});
    double value = -1.0;
    if (child.exitCode != 0 || std::sscanf(child.output.c_str(), "%lf", &value) != 1)
        return -1.0;
    return value;
}

// Search in the window's way against the library's own, best of three each.
void BenchSearch(const fs::path& work)
{
    const fs::path manual = "/usr/share/doc/sqlite3";
    if (!fs::exists(manual / "lang_vacuum.html") || !CompileManual(manual, work)) {
        std::printf("search: no SQLite manual at %s (sqlite3-doc)\n", manual.c_str());
        return;
    }
    HelpDocInfo info;
    if (info.ReadHeader(String((work / "manual.qkh").string()), false) != 0)
        return;
    WorkWindow frame(nullptr);
    frame.SetSizePixel(Size(WIDTH, HEIGHT));
    frame.Show();
    size_t hits = 0;
    const auto once = [&](bool window) {
        std::unique_ptr<SearchMonitorWindow> monitor;
        if (window)
            monitor = std::make_unique<SearchMonitorWindow>(&frame);
        const auto t0 = Clock::now();
        info.StartSearch(String("vacuum"), SearchMode::ALL_TOPICS, false, nullptr,
                         monitor ? &monitor->GetMonitor() : nullptr);
        const double took = ms(t0, Clock::now());
        hits = info.aSearchResults.size();
        return took;
    };
    double inWindow = 1e9, library = 1e9;
    for (int round = 0; round < 3; ++round) {
        library = std::min(library, once(false));
        inWindow = std::min(inWindow, once(true));
    }
    std::printf("search \"vacuum\", %zu topics, %zu hits   window %8.2f ms   library %8.2f ms"
                "   ratio %.2f\n",
                info.pTopicTable->Entries().size(), hits, inWindow, library, inWindow / library);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 4 && std::strcmp(argv[1], "--first") == 0) {
        const fs::path work = argv[3];
        setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
        QApplication app(argc, argv);
        Manual m;
        if (!ReadManual(work, m))
            return 1;
        double value;
        if (std::strcmp(argv[2], "ours") == 0) {
            Ours o;
            value = OpenOurs(m, o);
        } else {
            QTextBrowser b;
            value = OpenQt(m, b);
        }
        std::printf("%f\n", value);
        return value < 0 ? 1 : 0;
    }
    const fs::path manual = argc > 1 ? argv[1] : "/usr/share/doc/libgsf-1-dev/html/gsf";
    const fs::path work =
        fs::temp_directory_path() / ("helpwindow-bench-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    QApplication app(argc, argv);
    if (!CompileManual(manual, work)) {
        std::printf("cannot make a help file of %s\n", manual.c_str());
        return 1;
    }
    Manual m;
    if (!ReadManual(work, m))
        return 1;
    const std::vector<uint32_t>& ids = m.ids;
    const std::vector<std::string>& pages = m.pages;

    // Each first window in a process of its own, best of three; then a
    // second window here shows what every later open costs.
    double oursCold = 1e9, qtCold = 1e9;
    for (int round = 0; round < 3; ++round) {
        oursCold = std::min(oursCold, FirstInProcess("ours", work));
        qtCold = std::min(qtCold, FirstInProcess("qt", work));
    }
    Ours first, warm;
    QTextBrowser firstBrowser, warmBrowser;
    OpenOurs(m, first);
    OpenQt(m, firstBrowser);
    const double oursWarm = OpenOurs(m, warm);
    const double qtWarm = OpenQt(m, warmBrowser);

    auto t0 = Clock::now();
    for (uint32_t id : ids) {
        warm.win->LoadTopic(id, uint32_t(0));
        warm.win->GetMainView()->Update();
    }
    const double oursStep = ms(t0, Clock::now()) / double(ids.size());
    t0 = Clock::now();
    for (const std::string& page : pages) {
        warmBrowser.setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
        warmBrowser.grab();
    }
    const double qtStep = ms(t0, Clock::now()) / double(pages.size());

    std::printf("%zu topics of %s at %dx%d\n", ids.size(), manual.c_str(), WIDTH, HEIGHT);
    std::printf("open to first topic, first in process  ours %8.2f ms   QTextBrowser %8.2f ms"
                "   ratio %.2f\n",
                oursCold, qtCold, qtCold / oursCold);
    std::printf("open to first topic, later             ours %8.2f ms   QTextBrowser %8.2f ms"
                "   ratio %.2f\n",
                oursWarm, qtWarm, qtWarm / oursWarm);
    std::printf("topic to topic                         ours %8.2f ms   QTextBrowser %8.2f ms"
                "   ratio %.2f\n",
                oursStep, qtStep, qtStep / oursStep);
    BenchSearch(work / "search");
    fs::remove_all(work);
    return 0;
}
