// BenchSupport: what the internet library's benchmarks share: libnetkit
// loaded as hosts load it, one mailer step waited for on the main context,
// a peer script's seconds, and the median of runs.
#pragma once

#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/INetSession.h"

#include <glib.h>
#include <string>
#include <vector>

namespace netkit_bench {

// A session of the library NETKIT_LIBRARY (loaded and initialised once).
qk::INetSession& Session();

struct Wait {
    int code = -1;
    bool done = false;
};

int OnReply(qk::INetCoreMailer* mailer, int code, qk::String* text, void* data, void* reserved);

// Starts one mailer operation (start(wait) hands &OnReply and &wait to it)
// and runs the main context until it called back; its code, -1 when it did
// not start.
template <typename Start> int Step(Start start)
{
    Wait w;
    if (!start(w))
        return -1;
    while (!w.done)
        g_main_context_iteration(nullptr, TRUE);
    return w.code;
}

// Runs /usr/bin/python3 with `args` and reads the seconds it prints (0 when
// it printed none).
double PeerSeconds(const std::vector<std::string>& args);

double Median(std::vector<double> values);

} // namespace netkit_bench
