// IpcFrameReader: length prefix first; the buffer never holds more than one
// frame's worth of unread bytes beyond what the sender pushed, because a
// length above the cap is refused before its payload is waited for.
#include "platform/ipc/IpcFrameReader.h"

namespace qk {

void IpcFrameReader::Feed(std::span<const uint8_t> bytes)
{
    if (m_bad)
        return;
    if (m_start > 0 && m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    m_buffer.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

IpcFrameReader::Result IpcFrameReader::Next(IpcRequest& out)
{
    if (m_bad)
        return Result::BAD;
    if (Pending() < 4)
        return Result::NEED_MORE;
    const auto* p = reinterpret_cast<const uint8_t*>(m_buffer.data() + m_start);
    const uint32_t n =
        uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    if (n > IPC_FRAME_MAX) {
        m_bad = true;
        m_error = IpcDecodeError::OVERSIZED;
        return Result::BAD;
    }
    if (Pending() - 4 < n)
        return Result::NEED_MORE;
    auto request = DecodeIpcPayload(std::span<const uint8_t>(p + 4, n), &m_error);
    m_start += 4 + size_t(n);
    if (!request) {
        m_bad = true;
        return Result::BAD;
    }
    out = std::move(*request);
    return Result::REQUEST;
}

} // namespace qk
