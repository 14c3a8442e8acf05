// NetkitGlobal: counted global initialisation of libnetkit.
//
// Several loaders may initialise the library at once (the help library keeps
// one for the life of the process, the mail library makes one per call), and
// objects the library handed out may outlive the loader that made them.
// Hence:
//  1. libcurl's global state is set up on the first Initialize (or the first
//     session) and torn down only when the initialisation count and the
//     number of live sessions are both 0.
//  2. The first Initialize pins the library (RTLD_NODELETE): objects handed
//     out keep their code, even after every loader has unloaded it.
#include "platform/netkit/NetkitGlobal.h"

#include "platform/tools/Assert.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <mutex>

namespace qk::netkit {

namespace {

std::mutex g_mutex;
uint32_t g_initCount = 0;
uint32_t g_liveSessions = 0;
bool g_curlReady = false;
bool g_pinned = false;

void EnsureCurlLocked()
{
    if (!g_curlReady)
        g_curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

void MaybeTearDownLocked()
{
    if (g_curlReady && g_initCount == 0 && g_liveSessions == 0) {
        curl_global_cleanup();
        g_curlReady = false;
    }
    QK_ASSERT(!g_curlReady || g_initCount > 0 || g_liveSessions > 0, "NetkitGlobal",
              "libcurl stays set up only while someone uses it");
}

void PinLocked()
{
    if (g_pinned)
        return;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PinLocked), &info) != 0 && info.dli_fname != nullptr) {
        // The handle is kept for good on purpose: the pin is the point.
        g_pinned = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }
}

} // namespace

void NetkitGlobal::Initialize()
{
    std::lock_guard lock(g_mutex);
    ++g_initCount;
    PinLocked();
    EnsureCurlLocked();
}

void NetkitGlobal::Cleanup()
{
    std::lock_guard lock(g_mutex);
    if (g_initCount == 0)
        return;
    --g_initCount;
    MaybeTearDownLocked();
}

void NetkitGlobal::SessionCreated()
{
    std::lock_guard lock(g_mutex);
    ++g_liveSessions;
    EnsureCurlLocked();
}

void NetkitGlobal::SessionDestroyed()
{
    std::lock_guard lock(g_mutex);
    if (g_liveSessions > 0)
        --g_liveSessions;
    MaybeTearDownLocked();
}

uint32_t NetkitGlobal::InitCount()
{
    std::lock_guard lock(g_mutex);
    return g_initCount;
}

uint32_t NetkitGlobal::LiveSessions()
{
    std::lock_guard lock(g_mutex);
    return g_liveSessions;
}

} // namespace qk::netkit
