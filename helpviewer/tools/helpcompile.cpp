// helpcompile: compiles a help configuration file at build time.
//
//   helpcompile IN.hcf OUT
//
// The compiled file is written as OUT.qk_ beside OUT and renamed over OUT
// only when complete: a failed compile leaves an existing OUT as it was.
// Runs without a display (Qt's offscreen platform unless one is set); the
// compiler's error boxes are written to standard error.
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/compiler/HelpCompiler.h"
#include "platform/ui/Application.h"
#include "platform/ui/InteractionSink.h"
#include "platform/ui/MessBox.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Nobody is there to answer: messages go to standard error, every dialog
// is cancelled.
class ConsoleSink final : public qk::InteractionSink {
public:
    short ExecuteDialog(qk::Dialog&) override { return qk::RET_CANCEL; }
    short ExecuteMessBox(qk::MessBox& box) override
    {
        std::fprintf(stderr, "helpcompile: %s\n", box.GetMessText().c_str());
        return qk::RET_OK;
    }
    bool ExecuteFileDialog(qk::FileDialog&) override { return false; }
    bool ExecutePrintDialog(qk::PrintDialog&) override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: helpcompile IN.hcf OUT\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qk::Application::EnsureQt();
    qk::InteractionSink::Set(std::make_unique<ConsoleSink>());
    // The configuration's own [Main] Version goes into the compiled file.
    qk::HelpDocInfo config;
    config.ReadHeader(qk::String(argv[1]), true);
    const uint16_t version = config.pReader ? config.pReader->GetVersionNumber() : 0;
    const bool compiled = qk::HelpCompiler::CreateHTMLHelpFile(
        qk::String(argv[1]), version, nullptr, nullptr, qk::String(argv[2]));
    qk::InteractionSink::Set(nullptr);
    if (!compiled) {
        std::fprintf(stderr, "helpcompile: cannot compile %s\n", argv[1]);
        return 1;
    }
    return 0;
}
