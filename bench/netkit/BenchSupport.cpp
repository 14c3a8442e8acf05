// BenchSupport: see the header.
#include "BenchSupport.h"

#include "platform/netkit/NetkitEntryPoints.h"
#include "platform/netkit/tests/LocalServer.h"

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace netkit_bench {

// The library is opened, its global initializer run and then one session created only on the first
// call, since a function-local static is initialised once; every later call returns that same
// session.
qk::INetSession& Session()
{
    static qk::INetSessionRef session = [] {
        void* lib = dlopen(NETKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto init = reinterpret_cast<qk::netkit::GlobalInitializeFn>(
            dlsym(lib, qk::netkit::ENTRY_GLOBAL_INITIALIZE));
        auto newSession = reinterpret_cast<qk::netkit::NewINetSessionFn>(
            dlsym(lib, qk::netkit::ENTRY_NEW_SESSION));
        init();
        return qk::INetSessionRef(newSession());
    }();
    return *session.get();
}

// `data` is the Wait that Step handed to the mailer, so storing the code and setting done ends
// Step's loop over the main context.
int OnReply(qk::INetCoreMailer*, int code, qk::String*, void* data, void*)
{
    auto* w = static_cast<Wait*>(data);
    w->code = code;
    w->done = true;
    return 0;
}

double PeerSeconds(const std::vector<std::string>& args)
{
    // mkstemp makes a unique empty file; only its name is needed, as the path the peer's output is
    // written to, so the descriptor is closed at once.
    char outTemplate[] = "/tmp/netkit-bench-peer-XXXXXX";
    const int fd = mkstemp(outTemplate);
    if (fd < 0)
        return 0;
    close(fd);
    std::vector<std::string> command{"/usr/bin/python3"};
    command.insert(command.end(), args.begin(), args.end());
    netkit_test::LocalServer::RunToEnd(command, "", outTemplate);
    double seconds = 0;
    if (FILE* f = std::fopen(outTemplate, "r")) {
        // A file with no leading number leaves 0, which callers read as a failed run.
        if (std::fscanf(f, "%lf", &seconds) != 1)
            seconds = 0;
        std::fclose(f);
    }
    unlink(outTemplate);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper middle value, e.g. index 2 of four sorted values; an
    // empty vector gives 0.
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace netkit_bench
