// Fuzz target: FTP listings from a server through the listing parser; the
// first byte picks MLSD (odd) or LIST (even).
#include "platform/netkit/FtpListParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const qk::INetFileInfoList list = qk::netkit::FtpListParser::ParseListing(text, data[0] & 1);
    for (size_t i = 0; i < list.Count(); ++i)
        if (!qk::netkit::FtpListParser::IsSafeName(list.GetObject(i)->name))
            __builtin_trap(); // every name handed out stays in its folder
    return 0;
}
