// helpshell: the main help window on a help file, as a host shows it.
//
//   helpshell FILE [ID|KEYWORD] [--plain] [--screenshot OUT.png] [--print-group OUT.pdf]
//
// FILE is a compiled (.qkh) or text (.hcf) help file, looked for as the
// window looks for help files (the name, beside the program, $HELP,
// $HELPPATH). A number loads that topic, any other text the keyword's
// topic, nothing the start topic. The window opens in tree mode when the
// file asks for a contents tree or no other mode is given. With
// --screenshot the window is shown, grabbed once it is on screen and the
// program ends; --print-group prints the shown topic and the topics its
// headings link to into a PDF.
#include "help/HelpDocInfo.h"
#include "help/TopicTable.h"
#include "help/window/ComplexHelpWindow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Printer.h"
#include "platform/ui/WorkWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace qk;

namespace {

// The frame that holds the help window and keeps it filling the frame.
class ShellWindow : public WorkWindow {
public:
    ShellWindow() : WorkWindow(nullptr) {}
    void Resize() override
    {
        if (help)
            help->SetPosSizePixel(Point(0, 0), GetOutputSizePixel());
    }
    bool Close() override
    {
        if (help && help->IsBusy())
            return false;
        Application::Quit();
        return true;
    }
    ComplexHelpWindow* help = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    const char* file = nullptr;
    const char* what = nullptr;
    const char* shot = nullptr;
    const char* pdf = nullptr;
    bool plain = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else if (std::strcmp(argv[i], "--print-group") == 0 && i + 1 < argc)
            pdf = argv[++i];
        else if (std::strcmp(argv[i], "--plain") == 0)
            plain = true;
        else if (!file)
            file = argv[i];
        else if (!what)
            what = argv[i];
    }
    if (!file) {
        std::fprintf(stderr, "usage: helpshell FILE [ID|KEYWORD] [--plain] [--screenshot OUT.png] "
                             "[--print-group OUT.pdf]\n");
        return 1;
    }
    if (!Application::EnsureQt()) {
        std::fprintf(stderr, "helpshell: no display\n");
        return 2;
    }
    const String path = ComplexHelpWindow::FindHelpFile(String(file));
    auto owned = std::make_unique<HelpDocInfo>();
    if (owned->ReadHeader(path, false) != 0) {
        std::fprintf(stderr, "helpshell: cannot read %s\n", path.c_str());
        return 2;
    }
    HelpDocInfo* info = owned.release(); // the window's from here on
    info->SetFlag(HelpDocInfo::FLAG_FORMATTING, true);
    info->ReadBookmarks();
    info->ReadAnnotations();

    ShellWindow frame;
    frame.SetText(info->aTitle.empty() ? String("Help") : info->aTitle);
    ComplexHelpWindow help(&frame, info, plain ? HELPMODE_PLAIN : HELPMODE_TREE, true);
    frame.help = &help;
    Application::SetAppWindow(&frame);
    frame.SetPosSizePixel(Point(0, 0), Size(800, 600));
    help.Show();
    frame.Show();

    bool loaded = false;
    if (what) {
        char* end = nullptr;
        const unsigned long id = std::strtoul(what, &end, 10);
        loaded = end && *end == 0 ? help.LoadTopic(uint32_t(id), uint32_t(0))
                                  : help.LoadKeywordTopic(String(what));
    }
    if (!loaded && !help.LoadTopic(TOPIC_START) && info->pTopicTable &&
        !info->pTopicTable->Entries().empty())
        help.LoadTopic(info->pTopicTable->Entries().begin()->first, uint32_t(0));

    int rc = 0;
    if (pdf) {
        Printer* printer = help.GetPrinter();
        printer->SetOutputFileName(String(pdf));
        if (!printer->StartJob(String("help"))) {
            rc = 1;
        } else {
            help.PrintCurGroup();
            if (printer->IsJobActive() && !printer->EndJob())
                rc = 1;
        }
        if (!shot) {
            frame.help = nullptr;
            Application::SetAppWindow(nullptr);
            return rc;
        }
    }
    if (shot) {
        QTimer::singleShot(1000, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QPixmap pix = screen ? screen->grabWindow(0) : QPixmap();
            if (pix.isNull() || !pix.save(QString::fromLocal8Bit(shot), "PNG")) {
                std::fprintf(stderr, "helpshell: cannot write %s\n", shot);
                rc = 1;
            }
            Application::Quit();
        });
    }
    Application::Execute();
    frame.help = nullptr;
    Application::SetAppWindow(nullptr);
    return rc;
}
