// libFuzzer target: the accepting side's hello over a memory socket. The
// input is what a client sends first; the hello is accepted or the socket
// closed, never anything else.
#include "MemorySocket.h"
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
    fuzz::feed(ours, peer, data, size);
    const bool accepted = OChannel::acceptHello(ours, std::chrono::milliseconds(100));
    if (accepted != ours.isValid())
        std::abort(); // a refused hello closes the socket
    return 0;
}
