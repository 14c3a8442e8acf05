// OTarvoSettings: the limits and time-outs of connections - read once from
// the "Settings" section of the "tarvo" profile.
#pragma once

#include <chrono>
#include <cstdint>

namespace qk::remote {

// Profile keys (section "Settings", decimal seconds or bytes; absent or
// empty keys keep the default):
//   ConnectTimeout  seconds a TCP connect may take            default 10
//   HelloTimeout    seconds to wait for the peer's hello      default 10
//   ReplyTimeout    seconds a two-way call waits for its reply;
//                   0 waits without end                       default 0
//   MaxFrameSize    largest frame or block accepted, bytes    default 64 MiB
struct OTarvoSettings {
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds helloTimeout{10000};
    std::chrono::milliseconds replyTimeout{0}; // 0: no time-out
    uint32_t maxFrameSize = 64u << 20;

    // The settings in force: read from the profile on first use.
    static OTarvoSettings current();
    // Replaces the settings in force (tests, and hosts that set limits in code).
    static void setCurrent(const OTarvoSettings& settings);
    // The profile's settings over the defaults.
    static OTarvoSettings fromProfile();
};

} // namespace qk::remote
