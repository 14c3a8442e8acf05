// libFuzzer target: the accepting side's hello over a memory socket. The
// input is what a client sends first; the hello is accepted or the socket
// closed, never anything else.
#include "platform/os/OStreamSocket.h"
#include "remote/OChannel.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

using namespace qk;
using namespace qk::remote;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
        return 0;
    OStreamSocket peer, ours;
    if (!OStreamSocket::makePair(peer, ours))
        std::abort();
    if (size && !peer.write(data, size))
        std::abort();
    peer.shutdown(); // no more bytes come; our answer may still be written
    const bool accepted = OChannel::acceptHello(ours, std::chrono::milliseconds(100));
    if (accepted != ours.isValid())
        std::abort(); // a refused hello closes the socket
    return 0;
}
