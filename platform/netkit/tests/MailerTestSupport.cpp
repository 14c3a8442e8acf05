// Support for the core mailer tests (see MailerTestSupport.h).
#include "MailerTestSupport.h"

#include "platform/netkit/NetkitEntryPoints.h"

#include <chrono>
#include <dlfcn.h>
#include <glib.h>

namespace netkit_test {

// Resolves the three entry points and, only when all are found, initialises the library and makes
// one session; any failure leaves m_session empty, which IsLoaded reports.
LoadedNetkit::LoadedNetkit()
{
    m_handle = dlopen(NETKIT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        return;
    auto init = reinterpret_cast<qk::netkit::GlobalInitializeFn>(
        dlsym(m_handle, qk::netkit::ENTRY_GLOBAL_INITIALIZE));
    m_cleanup = reinterpret_cast<qk::netkit::GlobalCleanupFn>(
        dlsym(m_handle, qk::netkit::ENTRY_GLOBAL_CLEANUP));
    auto newSession = reinterpret_cast<qk::netkit::NewINetSessionFn>(
        dlsym(m_handle, qk::netkit::ENTRY_NEW_SESSION));
    if (!init || !m_cleanup || !newSession)
        return;
    init();
    m_session = qk::INetSessionRef(newSession());
}

// The session is released before the library's global cleanup, and the library is unloaded last,
// because the session's code lives inside it.
LoadedNetkit::~LoadedNetkit()
{
    m_session.reset();
    if (m_cleanup)
        m_cleanup();
    if (m_handle)
        dlclose(m_handle);
}

int Recorder::Callback(qk::INetCoreMailer* mailer, int code, qk::String* text, void* data, void*)
{
    auto* self = static_cast<Recorder*>(data);
    // hadText keeps a null text apart from an empty one, since both give an empty string.
    self->replies.push_back({code, text ? std::string(*text) : std::string(), text != nullptr});
    if (self->onNext) {
        // onNext is moved out and cleared before it runs, so the handler can set a new onNext for
        // the following callback without it being wiped afterwards.
        auto next = std::move(self->onNext);
        self->onNext = nullptr;
        next(mailer);
    }
    return 0;
}

// Replies already recorded count toward `count`, so callers pass the size they saw before plus the
// number they expect.
bool Recorder::WaitFor(size_t count, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // A tick wakes the loop now and then, so the deadline is seen.
    const guint tick = g_timeout_add(
        50, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    while (replies.size() < count && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    return replies.size() >= count;
}

// Runs the loop for the whole time whatever arrives, with a 20 ms tick so the deadline is checked;
// tests use it to see that no further callbacks come.
void Recorder::Spin(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    const guint tick = g_timeout_add(
        20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    while (std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
}

} // namespace netkit_test
