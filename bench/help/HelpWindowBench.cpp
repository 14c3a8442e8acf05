// The main help window over the libgsf HTML manual: the time from opening
// the compiled help file to the first painted topic, and the latency of
// going from topic to topic (load, layout, paint), beside a bare
// QTextBrowser loading and painting the same HTML pages in the same run.
//
// Usage: helpwindow_bench [MANUAL_FOLDER] (default: the libgsf manual).
// Runs offscreen (QT_QPA_PLATFORM=offscreen is set when unset).
#include "help/HelpDocInfo.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/compiler/HelpCompiler.h"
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
    fs::create_directories(work);
    fs::copy(manual, work, fs::copy_options::recursive);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    const std::string wrap = "/usr/bin/python3 " QK_SOURCE_DIR
                             "/help/tests/data/html-manual-to-hcf '" +
                             work.string() + "' Bench >/dev/null";
    if (std::system(wrap.c_str()) != 0 ||
        !HelpCompiler::CreateHTMLHelpFile(String((work / "manual.hcf").string()), 1, nullptr,
                                          nullptr)) {
        std::printf("cannot make a help file of %s\n", manual.c_str());
        return 1;
    }
    const String file((work / "manual.qkh").string());

    // Ours: open the file, show the window, load and paint the first topic.
    auto t0 = Clock::now();
    auto info = std::make_unique<HelpDocInfo>();
    if (info->ReadHeader(file, false) != 0)
        return 1;
    info->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    std::vector<uint32_t> ids;
    std::vector<std::string> pages;
    for (const auto& [id, topic] : info->pTopicTable->Entries())
        if (topic->nFromFile) {
            ids.push_back(id);
            pages.push_back((work / fs::path(std::string(topic->aURL)).filename()).string());
        }
    WorkWindow frame(nullptr);
    frame.SetSizePixel(Size(WIDTH, HEIGHT));
    ComplexHelpWindow win(&frame, info.release(), HELPMODE_TREE, true);
    win.SetPosSizePixel(Point(0, 0), Size(WIDTH, HEIGHT));
    win.Show();
    win.LoadTopic(ids.front(), uint32_t(0));
    win.GetMainView()->Update();
    auto t1 = Clock::now();
    const double oursFirst = ms(t0, t1);

    t0 = Clock::now();
    for (uint32_t id : ids) {
        win.LoadTopic(id, uint32_t(0));
        win.GetMainView()->Update();
    }
    t1 = Clock::now();
    const double oursStep = ms(t0, t1) / double(ids.size());

    // Qt: a bare QTextBrowser on the same pages.
    t0 = Clock::now();
    QTextBrowser browser;
    browser.resize(WIDTH, HEIGHT);
    browser.setSource(QUrl::fromLocalFile(QString::fromStdString(pages.front())));
    browser.grab();
    t1 = Clock::now();
    const double qtFirst = ms(t0, t1);
    t0 = Clock::now();
    for (const std::string& page : pages) {
        browser.setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
        browser.grab();
    }
    t1 = Clock::now();
    const double qtStep = ms(t0, t1) / double(pages.size());

    std::printf("%zu topics of %s at %dx%d\n", ids.size(), manual.c_str(), WIDTH, HEIGHT);
    std::printf("open to first topic   ours %8.2f ms   QTextBrowser %8.2f ms   ratio %.2f\n",
                oursFirst, qtFirst, qtFirst / oursFirst);
    std::printf("topic to topic        ours %8.2f ms   QTextBrowser %8.2f ms   ratio %.2f\n",
                oursStep, qtStep, qtStep / oursStep);
    fs::remove_all(work);
    return 0;
}
