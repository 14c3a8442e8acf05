// The help benchmarks' help file: an HTML manual copied into a work folder
// and compiled there into "manual.qkh" (QK_SOURCE_DIR names the source tree).
#pragma once

#include "help/compiler/HelpCompiler.h"
#include "platform/tools/testing/RunProgram.h"

#include <filesystem>
#include <string>

// False when the manual cannot be copied, wrapped or compiled.
inline bool CompileManual(const std::filesystem::path& manual, const std::filesystem::path& work)
{
    std::error_code ec;
    std::filesystem::create_directories(work, ec);
    std::filesystem::copy(manual, work, std::filesystem::copy_options::recursive, ec);
    if (ec)
        return false;
    // By argument vector: any name of the work folder reaches the wrapper as it is.
    const bool wrapped = qk::test::RunProgram({"/usr/bin/python3",
                                               QK_SOURCE_DIR "/help/tests/data/html-manual-to-hcf",
                                               work.string(), "Bench"})
                             .exitCode == 0;
    return wrapped && qk::HelpCompiler::CreateHTMLHelpFile(
                          qk::String((work / "manual.hcf").string()), 1, nullptr, nullptr);
}
