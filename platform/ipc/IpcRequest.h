// IpcRequest: one application event as it travels between processes of one
// user, and its wire form.
//
// A connection carries frames. A frame is a 32-bit little-endian payload
// length followed by the payload; a length above IPC_FRAME_MAX ends the
// connection. The payload of a request (all numbers little-endian):
//
//   offset  size  content
//   0       4     magic "QKIP"
//   4       1     version, 1
//   5       2     n1, length of the event name; then n1 bytes
//   ...     4     n2, length of the event data; then n2 bytes (8-bit data)
//   ...     2     n3, length of the sender's host name; then n3 bytes
//   ...     2     n4, length of the sender's application name; then n4 bytes
//   ...     2     n5, length of the sender's endpoint; then n5 bytes
//   ...     4     the sender's process id
//
// Nothing may follow the process id. Texts are UTF-8 (the data is bytes).
// The event name is 1 to IPC_NAME_MAX bytes without control characters.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/ApplicationAddress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qk {

inline constexpr uint32_t IPC_FRAME_MAX = 1u << 20; // payload bytes
inline constexpr size_t IPC_NAME_MAX = 255;
inline constexpr uint8_t IPC_VERSION = 1;

struct IpcRequest {
    String event;
    std::string data;
    ApplicationAddress sender;
};

// Why a payload was refused.
enum class IpcDecodeError { NONE, MAGIC, VERSION, TRUNCATED, TRAILING, NAME, OVERSIZED };

// The frame (length prefix included) of `request`; empty when it would not
// fit IPC_FRAME_MAX or a text is longer than its length field allows.
[[nodiscard]] std::string EncodeIpcFrame(const IpcRequest& request);
// Reads one payload (without its length prefix).
[[nodiscard]] std::optional<IpcRequest> DecodeIpcPayload(std::span<const uint8_t> payload,
                                                         IpcDecodeError* error = nullptr);

} // namespace qk
