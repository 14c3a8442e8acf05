// IpcFrameReader: cuts the bytes of one connection into request frames as
// they arrive, in pieces of any size.
#pragma once

#include "platform/ipc/IpcRequest.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qk {

class IpcFrameReader {
public:
    enum class Result { NEED_MORE, REQUEST, BAD };

    // Appends received bytes.
    void Feed(std::span<const uint8_t> bytes);
    // The next request when a whole frame is in. BAD (a frame above
    // IPC_FRAME_MAX, or a payload that does not decode) sticks: the
    // connection is to be dropped.
    Result Next(IpcRequest& out);
    [[nodiscard]] IpcDecodeError GetDecodeError() const { return m_error; }
    // Bytes received and not yet taken by Next.
    [[nodiscard]] size_t Pending() const { return m_buffer.size() - m_start; }

private:
    std::string m_buffer;
    size_t m_start = 0; // first byte not yet taken
    bool m_bad = false;
    IpcDecodeError m_error = IpcDecodeError::NONE;
};

} // namespace qk
