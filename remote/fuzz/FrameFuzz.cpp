// libFuzzer target: frame receiving over a memory socket. The input is what
// a peer sends after the hello: frames and blocks are read until the stream
// ends or a frame is refused, and every payload is decoded as a request
// header, as the receive thread does; once as an accepted connection (the
// buffer filled only where a frame starts), once as our own (read-ahead
// everywhere).
#include "MemorySocket.h"
#include "platform/os/OCondition.h"
#include "platform/os/OStreamSocket.h"
#include "remote/OPacket.h"
#include "remote/ORequest.h"
#include "remote/OTcpTransport.h"
#include "remote/OTransportException.h"

#include <cstdint>
#include <cstdlib>

using namespace qk;
using namespace qk::remote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    for (const auto readAhead :
         {OTcpTransport::ReadAhead::FRAME_START, OTcpTransport::ReadAhead::ALWAYS}) {
        OStreamSocket peer, ours;
        fuzz::feed(ours, peer, data, size);
        OCondition condition;
        // A small limit, so that the size checks are reached by small inputs too.
        OTcpTransport transport(ours, condition, /*maxFrameSize=*/4096, readAhead);
        try {
            for (;;) {
                OPacket packet;
                transport.recvPacket(packet, -1, OStreamSocket::FOREVER);
                for (const OBuffer& payload : packet.buffers)
                    (void)ORequest::received(nullptr, payload);
            }
        } catch (const OTransportException&) {
            // refused or ended: what every input comes to
        }
    }
    return 0;
}
