// Fuzz target: request frames from another process, fed to the frame
// reader in pieces; every request decoded must encode back to its bytes.
#include "platform/ipc/IpcFrameReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qk::IpcFrameReader reader;
    const size_t piece = size ? size_t(data[0] % 7) + 1 : 1;
    size_t done = 0;
    while (done < size) {
        const size_t n = std::min(piece, size - done);
        reader.Feed(std::span<const uint8_t>(data + done, n));
        done += n;
        qk::IpcRequest r;
        qk::IpcFrameReader::Result res;
        while ((res = reader.Next(r)) == qk::IpcFrameReader::Result::REQUEST) {
            const std::string again = qk::EncodeIpcFrame(r);
            auto back = qk::DecodeIpcPayload(std::span<const uint8_t>(
                reinterpret_cast<const uint8_t*>(again.data()) + 4, again.size() - 4));
            if (again.empty() || !back || back->data != r.data || back->sender != r.sender)
                std::abort();
        }
        if (res == qk::IpcFrameReader::Result::BAD)
            break;
    }
    return 0;
}
