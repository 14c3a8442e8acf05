// OTarvoSettings: the limits and time-outs of connections - read once from
// the "Settings" section of the "tarvo" profile.
#pragma once

#include <chrono>
#include <cstdint>

namespace qk {
class OProfile;
}

namespace qk::remote {

// Profile keys (section "Settings", decimal seconds or bytes; absent or
// empty keys keep the default):
//   ConnectTimeout  seconds a TCP connect may take            default 10
//   HelloTimeout    seconds to wait for the peer's hello      default 10
//   ReplyTimeout    seconds a two-way call waits for its reply
//                   on a connection that stays open but
//                   silent; 0 waits without end (hosts also
//                   set it with TARVO_setReplyTimeout)         default 60
//   MaxFrameSize    largest frame or block accepted, bytes    default 64 MiB
// A listener's limits (each listener keeps its own):
//   AcceptHelloTimeout  seconds an accepted client has for its hello;
//                       clients still silent then are closed  default 3
//   MaxConnections      connections open at once, greeted or
//                       not; at the cap the one idle longest
//                       is closed for a new one                default 256
//   MaxPendingBytes     bytes of frames still arriving, over
//                       all connections (frames over 64 KiB
//                       count; never below MaxFrameSize); a
//                       frame that would pass it closes the
//                       connection idle longest among those
//                       holding bytes (itself, when it is)     default 256 MiB
struct OTarvoSettings {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds helloTimeout{10000};
    std::chrono::milliseconds replyTimeout{60000}; // 0: no time-out
    uint32_t maxFrameSize = 64u << 20;
    std::chrono::milliseconds acceptHelloTimeout{3000};
    uint32_t maxConnections = 256;
    uint64_t maxPendingBytes = uint64_t(256) << 20;

    // The settings in force: read from the profile on first use.
    static OTarvoSettings current();
    // Replaces the settings in force (tests, and hosts that set limits in code).
    static void setCurrent(const OTarvoSettings& settings);
    // The profile's settings over the defaults.
    static OTarvoSettings fromProfile();
    // The settings of an open profile over the defaults.
    static OTarvoSettings fromProfile(const OProfile& profile);
};

} // namespace qk::remote
