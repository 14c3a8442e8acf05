// QkServiceSocket: a transaction as a "TRANSACT" request to the host's
// listener, sent as this process.
#include "platform/ipc/QkServiceSocket.h"

#include "platform/ipc/IpcClient.h"
#include "platform/ipc/PlugMessage.h"

namespace qk {

bool QkServiceSocket::Transact(uint16_t transaction, uint16_t mode, const std::string& bytes) const
{
    if (!IsValid())
        return false;
    IpcRequest r;
    r.event = String(PLUG_TRANSACT);
    r.data = PlugTransaction{transaction, mode, bytes}.Encode();
    r.sender = IpcClient::OwnAddress(String());
    return IpcClient::Send(m_endpoint, r, String(), {}, TRANSACT_TIMEOUT_MS);
}

} // namespace qk
