// helpcompile: compiles a help configuration file at build time.
//
//   helpcompile IN.hcf OUT
//
// The compiled file is written beside IN (as IN.qkh) and then moved to OUT.
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/compiler/HelpCompiler.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: helpcompile IN.hcf OUT\n");
        return 2;
    }
    qk::Application::EnsureQt();
    // The configuration's own [Main] Version goes into the compiled file.
    qk::HelpDocInfo config;
    config.ReadHeader(qk::String(argv[1]), true);
    const uint16_t version = config.pReader ? config.pReader->GetVersionNumber() : 0;
    if (!qk::HelpCompiler::CreateHTMLHelpFile(qk::String(argv[1]), version, nullptr, nullptr)) {
        std::fprintf(stderr, "helpcompile: cannot compile %s\n", argv[1]);
        return 1;
    }
    qk::DirEntry out(argv[1]);
    out.SetExtension("qkh");
    std::error_code ec;
    std::filesystem::rename(out.GetFull(), argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "helpcompile: cannot write %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    return 0;
}
