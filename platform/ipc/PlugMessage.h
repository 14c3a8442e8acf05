// PlugMessage: the messages of the plug-in service that travel as request
// events between a host program and the service's program (a help document
// shown inside one of the host's windows), and the transactions the service
// sends to the host's own endpoint.
//
// Host -> service, on the service's application socket (event data, all
// numbers little-endian; nothing may follow):
//   "PLUG_LOAD"     u32 request number (the host's, echoed in the answer),
//                   u32 X11 id of the host's window, u32 n + n bytes URL;
//                   the sender's endpoint is the host's endpoint.
//   "PLUG_RESIZE"   u32 frame id (after the host's window changed size)
//   "PLUG_DESTROY"  u32 frame id (the host's window goes)
// Service -> host, event "TRANSACT" on the host's endpoint:
//   u16 transaction, u16 mode, then the transaction's bytes:
//   transaction 1 (TRANSACT_LOADED): u32 request number, u32 frame id, 0
//     when the document could not be shown;
//   transaction 2 (TRANSACT_NOTICE), mode 1: two u32 values; 13 and 0 say
//     that the service's program is closing and the frame is gone.
#pragma once

#include "platform/tools/String.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qk {

inline constexpr const char* PLUG_LOAD = "PLUG_LOAD";
inline constexpr const char* PLUG_RESIZE = "PLUG_RESIZE";
inline constexpr const char* PLUG_DESTROY = "PLUG_DESTROY";
inline constexpr const char* PLUG_TRANSACT = "TRANSACT";
inline constexpr uint16_t TRANSACT_LOADED = 1;
inline constexpr uint16_t TRANSACT_NOTICE = 2;
inline constexpr uint32_t NOTICE_CLOSING = 13;

struct PlugMessage {
    enum class Kind { LOAD, RESIZE, DESTROY };
    Kind kind = Kind::LOAD;
    uint32_t request = 0; // LOAD
    uint32_t window = 0;  // LOAD
    String url;           // LOAD
    uint32_t frame = 0;   // RESIZE, DESTROY

    // The event name and data of this message.
    [[nodiscard]] const char* EventName() const;
    [[nodiscard]] std::string Encode() const;
    // The message of an event; none for other events or malformed data.
    [[nodiscard]] static std::optional<PlugMessage> Decode(const String& event,
                                                           std::span<const uint8_t> data);
};

struct PlugTransaction {
    uint16_t transaction = 0;
    uint16_t mode = 0;
    std::string bytes;

    [[nodiscard]] std::string Encode() const;
    [[nodiscard]] static std::optional<PlugTransaction> Decode(std::span<const uint8_t> data);
    // The u32 at `index` (counted in u32s) of the bytes; none past the end.
    [[nodiscard]] std::optional<uint32_t> Value(size_t index) const;
    // Appends a u32 to the bytes.
    void Add(uint32_t value);
};

} // namespace qk
