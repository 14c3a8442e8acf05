// Topic layout and painting over the libgsf HTML manual: every topic laid
// out and painted at 800 pixels, in topics per second, beside Qt's own rich
// text engine on the same pages in the same run (QTextDocument::setHtml,
// layout at the same width, drawContents into an image of the same size).
// Then the relayout of one typical topic after a window resize, in ms.
//
// Usage: helplayout_bench [MANUAL_FOLDER] (default: the libgsf manual).
#include "bench/help/ManualHelpFile.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/Topic.h"
#include "help/TopicTable.h"
#include "help/view/HelpDoc.h"
#include "platform/ui/VirtualDevice.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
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

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

constexpr int WIDTH = 800, HEIGHT = 600, ROUNDS = 3;

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const fs::path manual = argc > 1 ? argv[1] : "/usr/share/doc/libgsf-1-dev/html/gsf";
    const fs::path work =
        fs::temp_directory_path() / ("helplayout-bench-" + std::to_string(getpid()));
    if (!CompileManual(manual, work)) {
        std::printf("cannot make a help file of %s\n", manual.c_str());
        return 1;
    }
    HelpDocInfo info;
    if (info.ReadHeader(String((work / "manual.qkh").string()), false) != 0)
        return 1;
    info.SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    info.SetFlag(HelpDocInfo::FLAG_LOAD_IMAGES, true);

    // Every topic read once (both engines get the parsed or raw page ready).
    std::vector<std::unique_ptr<HelpTokenList>> lists;
    std::vector<QString> pages;
    for (const auto& [id, topic] : info.pTopicTable->Entries()) {
        if (!topic->nFromFile)
            continue;
        int error = 0;
        auto list = info.pReader->ReadTopic(topic, &info, error, nullptr);
        QFile f(QString::fromStdString(
            (work / fs::path(std::string(topic->aURL)).filename()).string()));
        if (!list || !f.open(QIODevice::ReadOnly))
            continue;
        lists.push_back(std::move(list));
        pages.push_back(QString::fromUtf8(f.readAll()));
    }
    std::printf("%zu topics of %s at %d px\n", lists.size(), manual.c_str(), WIDTH);

    VirtualDevice dev;
    dev.SetMapMode(MapMode(MAP_TWIP));
    dev.SetOutputSizePixel(Size(WIDTH, HEIGHT));
    std::vector<std::unique_ptr<HelpDoc>> docs;
    for (auto& l : lists) {
        docs.push_back(std::make_unique<HelpDoc>(&info));
        docs.back()->SetTokenList(std::make_unique<HelpTokenList>());
        docs.back()->pTokenList->AppendCopies(*l);
    }
    auto t0 = Clock::now();
    for (int r = 0; r < ROUNDS; ++r)
        for (auto& d : docs) {
            d->pTokenList->ResetTokenSizes();
            d->Format(&dev, 0, false, 0);
            d->Show(&dev, 0, 0);
        }
    auto t1 = Clock::now();
    const double ours = double(docs.size() * ROUNDS) / seconds(t0, t1);

    QImage image(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    t0 = Clock::now();
    for (int r = 0; r < ROUNDS; ++r)
        for (const QString& html : pages) {
            QTextDocument doc;
            doc.setHtml(html);
            doc.setTextWidth(WIDTH);
            QPainter p(&image);
            doc.drawContents(&p, QRectF(0, 0, WIDTH, HEIGHT));
        }
    t1 = Clock::now();
    const double qt = double(pages.size() * ROUNDS) / seconds(t0, t1);
    std::printf("layout+paint   ours %8.1f topics/s   QTextDocument %8.1f topics/s   ratio %.2f\n",
                ours, qt, ours / qt);

    // Relayout after a resize: the median topic by token count, sizes kept.
    size_t typical = 0;
    std::vector<std::pair<size_t, size_t>> bySize;
    for (size_t i = 0; i < docs.size(); ++i)
        bySize.emplace_back(docs[i]->pTokenList->Count(), i);
    std::sort(bySize.begin(), bySize.end());
    if (!bySize.empty())
        typical = bySize[bySize.size() / 2].second;
    if (!docs.empty()) {
        const int widths[] = {700, 900, 640, 1024};
        t0 = Clock::now();
        for (int r = 0; r < 25; ++r)
            for (int w : widths) {
                dev.SetOutputSizePixel(Size(w, HEIGHT));
                docs[typical]->Format(&dev, 0, false, 0);
            }
        t1 = Clock::now();
        std::printf("relayout on resize (%zu tokens)  %.2f ms (one frame: 16 ms)\n",
                    docs[typical]->pTokenList->Count(), seconds(t0, t1) * 1000 / 100);
    }
    fs::remove_all(work);
    return 0;
}
