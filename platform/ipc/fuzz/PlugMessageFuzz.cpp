// Fuzz target: plug-in message data and transactions from another process.
// The first byte picks the event; every message decoded must encode back to
// the same bytes.
#include "platform/ipc/PlugMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const names[] = {qk::PLUG_LOAD, qk::PLUG_RESIZE, qk::PLUG_DESTROY};
    const std::span<const uint8_t> rest(data + 1, size - 1);
    const auto m = qk::PlugMessage::Decode(qk::String(names[data[0] % 3]), rest);
    if (m && m->Encode() != std::string(reinterpret_cast<const char*>(rest.data()), rest.size()))
        std::abort();
    const auto t = qk::PlugTransaction::Decode(rest);
    if (t && t->Encode() != std::string(reinterpret_cast<const char*>(rest.data()), rest.size()))
        std::abort();
    return 0;
}
