// Support for the mail reply fuzz targets: a mailer of libnetkit's objects
// talking to a ScriptedPeer, and a wait for an operation's final callback.
#pragma once

#include "ScriptedPeer.h"

#include "platform/netkit/INetCoreMailer.h"
#include "platform/netkit/NetkitGlobal.h"
#include "platform/netkit/NetkitMailer.h"

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace netkit_fuzz {

// Silence from the peer ends an operation after this long; the peer closes
// after its script anyway, so only a dialogue that ignores that waits.
inline constexpr unsigned MAIL_TIMEOUT_MS = 3000;

// Counts the callbacks of one operation.
struct Outcome {
    int calls = 0;

    static int Callback(qk::INetCoreMailer*, int, qk::String*, void* data, void*)
    {
        ++static_cast<Outcome*>(data)->calls;
        return 0;
    }
};

inline ScriptedPeer& Peer()
{
    static ScriptedPeer* peer = [] {
        qk::netkit::NetkitGlobal::Initialize();
        return new ScriptedPeer();
    }();
    return *peer;
}

// Runs the main context until `outcome` has had a callback, then a little
// longer: an operation that never ends, or ends twice, is a fault and aborts,
// so that the input is kept.
inline void Await(Outcome& outcome)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const guint tick = g_timeout_add(
        20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    while (outcome.calls == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            std::abort();
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(tick);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (outcome.calls != 1)
        std::abort();
}

} // namespace netkit_fuzz
