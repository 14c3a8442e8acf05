// helpsend: sends the running help viewer one help request, as a program
// of the suite would, and starts the viewer when none runs.
//
//   helpsend [--as NAME] [--pid N] [--endpoint E] [--open-flag] [--viewer PATH]
//            EVENT [ARGS...]
//
//   HELP_ON_HELP                      the viewer's own manual
//   HELP_GET_BY_ID FILE ID            topic ID of FILE
//   HELP_GET_BY_KEYWORD FILE KEYWORD  the keyword's topic of FILE
//   Open FILE...                      opens the files (last first)
//   HELP_QKAPPQUIT                    closes the windows opened for NAME
//
// The sender is NAME (default "helpsend") on this host with process id N
// (default 0), so separate runs with the same --as are the same sender.
// Files are made absolute here, since the viewer has its own working
// directory. --viewer names the program to start (default: helpviewer
// beside this program).
#include "helpviewer/HelpRequestData.h"
#include "platform/ipc/IpcClient.h"
#include "platform/tools/DirEntry.h"
#include "platform/tools/ModuleSearch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace qk;

namespace {

String Absolute(const char* file)
{
    DirEntry d(file);
    d.ToAbs();
    return d.GetFull();
}

int Usage()
{
    std::fprintf(stderr, "usage: helpsend [--as NAME] [--pid N] [--endpoint E] [--open-flag] "
                         "[--viewer PATH] EVENT [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    IpcRequest request;
    request.sender = IpcClient::OwnAddress(String("helpsend"));
    request.sender.pid = 0;
    bool openFlag = false;
    String program = ModuleSearch::FolderOf(reinterpret_cast<const void*>(&Usage)) + "/helpviewer";
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--as") == 0 && hasValue)
            request.sender.application = String(argv[++i]);
        else if (std::strcmp(argv[i], "--pid") == 0 && hasValue)
            request.sender.pid = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--endpoint") == 0 && hasValue)
            request.sender.endpoint = String(argv[++i]);
        else if (std::strcmp(argv[i], "--viewer") == 0 && hasValue)
            program = String(argv[++i]);
        else if (std::strcmp(argv[i], "--open-flag") == 0)
            openFlag = true;
        else
            return Usage();
    }
    if (i >= argc)
        return Usage();
    request.event = String(argv[i++]);
    const int rest = argc - i;
    if (request.event == "HELP_GET_BY_ID" || request.event == "HELP_GET_BY_KEYWORD") {
        if (rest != 2)
            return Usage();
        auto data = viewer::HelpRequestData::Make(Absolute(argv[i]), argv[i + 1], openFlag);
        if (!data) {
            std::fprintf(stderr, "helpsend: file name or topic longer than 255 bytes\n");
            return 2;
        }
        request.data = *data;
    } else if (request.event == "Open") {
        for (; i < argc; ++i) {
            if (!request.data.empty())
                request.data += '\n';
            request.data += Absolute(argv[i]);
        }
    } else if (rest != 0 && request.event != "HELP_QKAPPQUIT") {
        return Usage();
    }
    String error;
    if (!IpcClient::Send(String("zhelp"), request, program, {"/EMBEDDING"},
                         IpcClient::DEFAULT_TIMEOUT_MS, &error)) {
        std::fprintf(stderr, "helpsend: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
