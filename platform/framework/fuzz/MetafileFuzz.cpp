// Fuzz target: vector pictures from the clipboard or a drop (SVG bytes)
// rendered whole and cropped to their objects.
#include "platform/framework/QkMetafile.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "zfx_metafile";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const std::string svg(reinterpret_cast<const char*>(data), size);
    (void)qk::QkMetafile::ToGraphic(svg);
    (void)qk::QkMetafile::ObjectsToGraphic(svg);
    return 0;
}
