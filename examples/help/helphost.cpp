// helphost: a host that loads the help library by name and drives its two
// faces through the C entry points it looks up, as other programs do.
//
//   helphost [--lib PATH] text FILE ID FIRST COUNT FLAGS
//       prints GetHelpText's text on one line, line feeds written as "\n"
//   helphost [--lib PATH] embed FILE [--screenshot OUT.png]
//       a window of the host's own with a plug-in help window in it: a
//       burst of requests (only the last is shown), more requests one by
//       one, every zoom step and both limits; each topic title is printed
//       as the topic-changed callback reports it
//
// The library is PATH, else libhelpcore.so in the lib folder beside the
// program's bin folder.
#include "help/faces/HelpFaceEntryPoints.h"
#include "platform/ui/Application.h"
#include "platform/ui/WorkWindow.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace qk;

namespace {

std::string DefaultLibrary()
{
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
    dir = dir.substr(0, dir.rfind('/')); // bin
    dir = dir.substr(0, dir.rfind('/')); // the build folder
    return dir + "/lib/libhelpcore.so";
}

// Looks up `name`; reports and answers null when it is missing.
template <typename Fn> Fn Resolve(void* lib, const char* name)
{
    auto fn = reinterpret_cast<Fn>(dlsym(lib, name));
    if (!fn)
        std::fprintf(stderr, "helphost: no entry point %s\n", name);
    return fn;
}

std::string OneLine(const String& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

int RunText(void* lib, int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: helphost text FILE ID FIRST COUNT FLAGS\n");
        return 1;
    }
    auto create = Resolve<faces::CreateZHelpInfoFn>(lib, faces::CREATE_ZHELPINFO);
    auto text = Resolve<faces::GetHelpTextFn>(lib, faces::GET_HELP_TEXT);
    auto name = Resolve<faces::GetFileNameFn>(lib, faces::GET_FILE_NAME);
    auto destroy = Resolve<faces::DeleteZHelpInfoFn>(lib, faces::DELETE_ZHELPINFO);
    if (!create || !text || !name || !destroy)
        return 2;
    const String file(argv[0]);
    ZHelpInfo* info = create(&file);
    if (!info)
        return 2;
    String out;
    text(info, uint32_t(std::strtoul(argv[1], nullptr, 0)),
         uint16_t(std::strtoul(argv[2], nullptr, 0)), uint16_t(std::strtoul(argv[3], nullptr, 0)),
         uint16_t(std::strtoul(argv[4], nullptr, 0)), &out);
    std::printf("%s\n", OneLine(out).c_str());
    const bool sameName = *name(info) == file;
    destroy(info);
    return sameName ? 0 : 3;
}

// The host's window: the help window fills it.
class HostWindow : public WorkWindow {
public:
    HostWindow() : WorkWindow(nullptr) {}
    void Resize() override
    {
        if (pi && resize)
            resize(pi);
    }
    HelpPI* pi = nullptr;
    faces::ResizeFn resize = nullptr;
};

int RunEmbed(void* lib, int argc, char** argv)
{
    if (argc < 1) {
        std::fprintf(stderr, "usage: helphost embed FILE [--screenshot OUT.png]\n");
        return 1;
    }
    const char* shot = argc >= 3 && std::strcmp(argv[1], "--screenshot") == 0 ? argv[2] : nullptr;
    auto create = Resolve<faces::CreateHelpPIFn>(lib, faces::CREATE_HELPPI);
    auto load = Resolve<faces::LoadTopicFn>(lib, faces::LOAD_TOPIC);
    auto loadKeyword = Resolve<faces::LoadKeywordTopicFn>(lib, faces::LOAD_KEYWORD_TOPIC);
    auto scale = Resolve<faces::ChangeScaleFn>(lib, faces::CHANGE_SCALE);
    auto curScale = Resolve<faces::GetCurScaleFn>(lib, faces::GET_CUR_SCALE);
    auto resize = Resolve<faces::ResizeFn>(lib, faces::RESIZE);
    auto destroy = Resolve<faces::DeleteHelpPIFn>(lib, faces::DELETE_HELPPI);
    auto changed = Resolve<faces::GetTopicChangedHdlFn>(lib, faces::GET_TOPIC_CHANGED_HDL);
    auto title = Resolve<faces::GetTopicTitleFn>(lib, faces::GET_TOPIC_TITLE);
    if (!create || !load || !loadKeyword || !scale || !curScale || !resize || !destroy ||
        !changed || !title)
        return 2;
    if (!Application::EnsureQt()) {
        std::fprintf(stderr, "helphost: no display\n");
        return 2;
    }
    HostWindow frame;
    frame.SetText(String("Help host"));
    frame.SetPosSizePixel(Point(0, 0), Size(640, 480));
    HelpPI* pi = create(&frame);
    if (!pi)
        return 2;
    frame.pi = pi;
    frame.resize = resize;
    resize(pi);
    frame.Show();
    // Each step runs once the topic the previous one asked for is shown,
    // so requests of different steps never merge into one burst.
    const String file(argv[0]);
    const String lists("lists"), heading("A heading");
    int rc = 0;
    size_t next = 0;
    std::vector<std::function<void()>> steps;
    auto runNext = [&] {
        if (next < steps.size())
            QTimer::singleShot(50, [&steps, n = next++] { steps[n](); });
    };
    *changed(pi) = Link([&](void* p) {
        const char* t = title(static_cast<HelpPI*>(p));
        std::printf("topic: %s\n", t ? t : "(none)");
        std::fflush(stdout);
        runNext();
        return 0L;
    });
    std::printf("title before any topic: %s\n", title(pi) ? title(pi) : "(none)");
    auto finish = [&] {
        if (shot) {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QPixmap pix = screen ? screen->grabWindow(0) : QPixmap();
            if (pix.isNull() || !pix.save(QString::fromLocal8Bit(shot), "PNG")) {
                std::fprintf(stderr, "helphost: cannot write %s\n", shot);
                rc = 1;
            }
        }
        Application::Quit();
    };
    steps = {
        [&] { load(pi, &file, 3); },
        [&] { loadKeyword(pi, &file, &heading); },
        [&] {
            for (uint16_t percent : {5, 75, 85, 100, 110, 120, 133, 166, 600, 120}) {
                scale(pi, percent);
                std::printf("zoom %u: %u\n", unsigned(percent), unsigned(curScale(pi)));
            }
            QTimer::singleShot(500, finish);
        },
    };
    // A burst: only the last request is served.
    load(pi, &file, 1);
    loadKeyword(pi, &file, &lists);
    load(pi, &file, 2);
    QTimer::singleShot(30000, [&] {
        std::fprintf(stderr, "helphost: the topics did not come\n");
        rc = 1;
        Application::Quit();
    });
    Application::Execute();
    frame.pi = nullptr;
    destroy(pi);
    return rc;
}

} // namespace

int main(int argc, char** argv)
{
    std::string library = DefaultLibrary();
    int arg = 1;
    if (arg + 1 < argc && std::strcmp(argv[arg], "--lib") == 0) {
        library = argv[arg + 1];
        arg += 2;
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: helphost [--lib PATH] text|embed FILE ...\n");
        return 1;
    }
    void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "helphost: %s\n", dlerror());
        return 2;
    }
    const std::string mode = argv[arg];
    const int rc = mode == "text"    ? RunText(lib, argc - arg - 1, argv + arg + 1)
                   : mode == "embed" ? RunEmbed(lib, argc - arg - 1, argv + arg + 1)
                                     : 1;
    // The library stays loaded: Qt keeps objects of it until the process ends.
    return rc;
}
