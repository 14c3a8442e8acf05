// libFuzzer target over what an FTP server answers: replies read by libcurl
// and handed to the connection line by line, and listing and file bytes over
// the data connection (see FtpPeer for the input's form). One connection
// lists a folder, then retrieves a file over the same login; every request
// must end with exactly one final hint.
#include "FtpPeer.h"

#include "platform/netkit/FtpConnection.h"
#include "platform/netkit/INetTransferHint.h"
#include "platform/netkit/NetkitGlobal.h"

#include <glib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class Finals : public qk::INetTransferListener {
public:
    void Notify(qk::INetFTPConnection&, const qk::INetTransferHint& hint) override
    {
        if (hint.nCode == qk::INETHINT_DONE || hint.nCode == qk::INETHINT_REQUEST_FAILED ||
            hint.nCode == qk::INETHINT_REQUEST_REFUSED)
            ++finals[hint.nRequestId];
    }
    std::map<uint32_t, int> finals;
};

netkit_fuzz::FtpPeer& Peer()
{
    static netkit_fuzz::FtpPeer* peer = [] {
        qk::netkit::NetkitGlobal::Initialize();
        return new netkit_fuzz::FtpPeer();
    }();
    return *peer;
}

// Runs the main context until request `id` has its final hint, then a little
// longer; more than one final hint, or none within the time, is a fault.
void Await(Finals& heard, uint32_t id)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const guint tick = g_timeout_add(
        20, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    while (heard.finals[id] == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            std::abort();
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(tick);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (heard.finals[id] != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    netkit_fuzz::FtpPeer& peer = Peer();
    peer.SetScript(std::string(reinterpret_cast<const char*>(data), size));
    Finals heard;
    {
        qk::QkRef<qk::INetFTPConnection> c(
            new qk::netkit::FtpConnection(qk::netkit::ProxySettings(), 2000));
        c->SetHost("127.0.0.1");
        c->SetPort(peer.Port());
        c->SetUser("user");
        c->SetPassword("secret");
        c->AddListener(&heard);
        qk::QkRef<qk::INetFTPListRequest> list = c->NewListRequest("*.zip");
        list->SetPath("/updates/");
        if (list->Start())
            Await(heard, list->GetId());
        qk::QkRef<qk::INetFTPRetrieveRequest> get = c->NewRetrieveRequest();
        get->SetPath("/updates/help_main_2.zip");
        if (get->Start())
            Await(heard, get->GetId());
        c->RemoveListener(&heard);
        c->Abort();
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return 0;
}
