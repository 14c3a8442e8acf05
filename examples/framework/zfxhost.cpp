// zfxhost: a host of the application framework. It loads a module (a
// shared library with an init entry point) the way framework hosts do: a
// placeholder module goes into the module's app-data slot, then the entry
// point replaces it by the real module, which registers its interfaces.
//
//   zfxhost MODULE.so [options]
//     --slot N            app-data slot of the module (40)
//     --init NAME         entry point that starts the module (InitToyDll)
//     --deinit NAME       entry point that ends it (DeInitToyDll)
//     --ini FILE          settings file (default: zfxhost.ini in the user's folder)
//     --new KIND          opens a new document of that kind
//     --macro TEXT        runs a macro (".SetText Text=abc; .ToyToggle")
//     --convert IN OUT    converts a picture through the graphic filters
//     --headless          no window: prints the module's interfaces and the
//                         state of each of their slots
//     --press SLOT        presses that object-bar button once the frame shows
//     --screenshot FILE   shows the frame, writes a PNG of the screen, ends
// Without --headless or --screenshot the frame stays until it is closed.
#include "platform/controls/GraphicFilter.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxModule.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/visual/ZfxFrameWindow.h"
#include "platform/framework/visual/ZfxToolBoxManager.h"
#include "platform/tools/AppData.h"
#include "platform/tools/Library.h"
#include "platform/ui/Application.h"
#include "platform/ui/ToolBox.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace qk;

namespace {

struct Options {
    std::string module;
    uint16_t slot = 40;
    std::string init = "InitToyDll";
    std::string deinit = "DeInitToyDll";
    std::string ini;
    std::string newKind;
    std::string macro;
    std::string convertIn, convertOut;
    bool headless = false;
    uint16_t press = 0;
    std::string screenshot;
};

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--slot" && next(v))
            o.slot = uint16_t(std::atoi(v.c_str()));
        else if (a == "--init" && next(o.init)) {
        } else if (a == "--deinit" && next(o.deinit)) {
        } else if (a == "--ini" && next(o.ini)) {
        } else if (a == "--new" && next(o.newKind)) {
        } else if (a == "--macro" && next(o.macro)) {
        } else if (a == "--convert" && next(o.convertIn) && next(o.convertOut)) {
        } else if (a == "--headless")
            o.headless = true;
        else if (a == "--press" && next(v))
            o.press = uint16_t(std::atoi(v.c_str()));
        else if (a == "--screenshot" && next(o.screenshot)) {
        } else if (!a.starts_with("--") && o.module.empty())
            o.module = a;
        else
            return false;
    }
    return !o.module.empty();
}

const char* StateName(uint16_t state)
{
    switch (state) {
    case ZFX_ITEM_DISABLED: return "disabled";
    case ZFX_ITEM_SET: return "set";
    case ZFX_ITEM_DONTCARE: return "dontcare";
    default: return "available";
    }
}

// Every slot of the module's interfaces, with its state and value.
void PrintStates(ZfxApplication& app, const ZfxModule& module)
{
    for (const auto& iface : module.GetInterfaces()) {
        std::printf("interface %u %s: %u slots\n", unsigned(iface->GetId()), iface->GetName(),
                    unsigned(iface->Count()));
        for (uint16_t n = 0; n < iface->Count(); ++n) {
            const ZfxSlot& slot = (*iface)[n];
            std::unique_ptr<ZfxPoolItem> item;
            const uint16_t state = app.GetDispatcher()->QueryState(slot.nSlotId, &item);
            std::printf("  %u %s: %s%s%s\n", unsigned(slot.nSlotId),
                        slot.pMacroName ? slot.pMacroName : "-", StateName(state), item ? " " : "",
                        item ? item->GetValueText().c_str() : "");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: zfxhost MODULE.so [--slot N] [--init NAME] [--deinit NAME]"
                             " [--ini FILE] [--new KIND] [--macro TEXT] [--convert IN OUT]"
                             " [--headless] [--press SLOT] [--screenshot FILE]\n");
        return 2;
    }
    if (o.headless && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char name[] = "zfxhost";
    char* qtArgv[] = {name, nullptr};
    QApplication qt(qtArgc, qtArgv);

    auto ini = o.ini.empty() ? ZfxIniFileManager::CreateForApp("zfxhost")
                             : std::make_unique<ZfxIniFileManager>(o.ini);
    auto app = std::make_unique<ZfxApplication>(String("zfxhost"), std::move(ini));

    // The placeholder, then the module's own entry point.
    SetAppData(o.slot, new ZfxModule(nullptr, true, nullptr));
    Library lib(o.module);
    auto init = lib.GetFunction<void (*)()>(o.init);
    auto deinit = lib.GetFunction<void (*)()>(o.deinit);
    if (!init || !deinit) {
        std::fprintf(stderr, "zfxhost: %s: %s\n", o.module.c_str(),
                     lib.IsLoaded() ? "no such entry point" : lib.GetErrorText().c_str());
        return 1;
    }
    init();
    auto* module = static_cast<ZfxModule*>(GetAppData(o.slot));
    if (!module || module->IsDummy()) {
        std::fprintf(stderr, "zfxhost: the module did not start\n");
        return 1;
    }
    std::printf("module %s: %zu interfaces\n", module->GetName().c_str(),
                module->GetInterfaces().size());

    std::unique_ptr<ZfxFrameWindow> frame;
    if (!o.headless)
        frame = std::make_unique<ZfxFrameWindow>(*app);

    int rc = 0;
    if (!o.newKind.empty()) {
        ZfxObjectShell* doc = app->NewDocument(String(o.newKind));
        std::printf("new document %s: %s\n", o.newKind.c_str(),
                    doc ? doc->GetTitle().c_str() : "failed");
        rc |= doc ? 0 : 1;
    }
    if (!o.macro.empty()) {
        String error;
        const bool ok = app->GetDispatcher()->ExecuteMacro(o.macro, &error);
        std::printf("macro: %s\n", ok ? "ok" : error.c_str());
        rc |= ok ? 0 : 1;
    }
    if (!o.convertIn.empty()) {
        GraphicFilter filter;
        Graphic g;
        const size_t dot = o.convertOut.rfind('.');
        const uint16_t format = filter.GetExportFormatNumber(
            dot == std::string::npos ? std::string_view()
                                     : std::string_view(o.convertOut).substr(dot + 1));
        GraphicFilterError e = filter.ImportGraphic(g, o.convertIn);
        if (e == GRFILTER_OK)
            e = filter.ExportGraphic(g, o.convertOut, format);
        std::printf("convert to %s: %s\n", filter.GetExportFormatShortName(format).c_str(),
                    e == GRFILTER_OK ? "ok" : ("error " + std::to_string(e)).c_str());
        rc |= e == GRFILTER_OK ? 0 : 1;
    }

    if (o.headless) {
        PrintStates(*app, *module);
    } else {
        frame->SetPosSizePixel(Point(0, 0), Size(800, 600));
        frame->Show();
        if (o.press || !o.screenshot.empty())
            QTimer::singleShot(300, [&] {
                if (ZfxToolBoxManager* bar = o.press ? frame->FindObjectBar(o.press) : nullptr)
                    bar->GetToolBox().SelectItem(o.press);
            });
        if (!o.screenshot.empty())
            QTimer::singleShot(1200, [&] {
                QScreen* screen = QGuiApplication::primaryScreen();
                const QPixmap pix = screen ? screen->grabWindow(0) : QPixmap();
                if (pix.isNull() || !pix.save(QString::fromStdString(o.screenshot), "PNG")) {
                    std::fprintf(stderr, "zfxhost: cannot write %s\n", o.screenshot.c_str());
                    rc = 1;
                }
                Application::Quit();
            });
        Application::Execute();
    }

    frame.reset();
    deinit();
    app->SaveConfiguration();
    app.reset();
    return rc;
}
