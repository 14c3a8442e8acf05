// The main help window over the libgsf HTML manual: the time from opening
// the compiled help file to the first painted topic, and the latency of
// going from topic to topic (load, layout, paint), beside a bare
// QTextBrowser loading and painting the same HTML pages in the same run.
// Opening is timed twice: the first window of the process (which pays the
// widgets' one-time start) and a later one.
//
// Usage: helpwindow_bench [MANUAL_FOLDER] (default: the libgsf manual).
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when unset).
#include "bench/help/ManualHelpFile.h"
#include "help/HelpDocInfo.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/view/HelpViewWin.h"
#include "help/window/ComplexHelpWindow.h"
#include "platform/ui/WorkWindow.h"

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const fs::path manual = argc > 1 ? argv[1] : "/usr/share/doc/libgsf-1-dev/html/gsf";
    const fs::path work =
        fs::temp_directory_path() / ("helpwindow-bench-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    if (!CompileManual(manual, work)) {
        std::printf("cannot make a help file of %s\n", manual.c_str());
        return 1;
    }
    const String file((work / "manual.qkh").string());

    // The topics of the file and their pages, for the browser.
    std::vector<uint32_t> ids;
    std::vector<std::string> pages;
    {
        HelpDocInfo info;
        if (info.ReadHeader(file, false) != 0)
            return 1;
        for (const auto& [id, topic] : info.pTopicTable->Entries())
            if (topic->nFromFile) {
                ids.push_back(id);
                pages.push_back((work / fs::path(std::string(topic->aURL)).filename()).string());
            }
    }
    struct Ours {
        std::unique_ptr<WorkWindow> frame = std::make_unique<WorkWindow>(nullptr);
        std::unique_ptr<ComplexHelpWindow> win;
    };
    // Open the file, show the window, load and paint the first topic.
    const auto openOurs = [&](Ours& o) {
        const auto t0 = Clock::now();
        auto info = std::make_unique<HelpDocInfo>();
        if (info->ReadHeader(file, false) != 0)
            return -1.0;
        info->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
        o.frame->SetSizePixel(Size(WIDTH, HEIGHT));
        o.win =
            std::make_unique<ComplexHelpWindow>(o.frame.get(), info.release(), HELPMODE_TREE, true);
        o.win->SetPosSizePixel(Point(0, 0), Size(WIDTH, HEIGHT));
        o.win->Show();
        o.win->LoadTopic(ids.front(), uint32_t(0));
        o.win->GetMainView()->Update();
        return ms(t0, Clock::now());
    };
    const auto openQt = [&](QTextBrowser& b) {
        const auto t0 = Clock::now();
        b.resize(WIDTH, HEIGHT);
        b.setSource(QUrl::fromLocalFile(QString::fromStdString(pages.front())));
        b.grab();
        return ms(t0, Clock::now());
    };
    // The first of each in the process pays the widgets' one-time start; a
    // second window shows what every later open costs.
    Ours cold, warm;
    const double oursCold = openOurs(cold);
    QTextBrowser coldBrowser, warmBrowser;
    const double qtCold = openQt(coldBrowser);
    const double oursWarm = openOurs(warm);
    const double qtWarm = openQt(warmBrowser);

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
    fs::remove_all(work);
    return 0;
}
