// OTarvoSettings: one copy per process under a mutex, loaded lazily.
#include "remote/OTarvoSettings.h"

#include "platform/os/OProfile.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace qk::remote {

namespace {

std::mutex g_mutex;
std::optional<OTarvoSettings> g_current;

// A key's decimal value, or `def` when absent, empty or not a number.
long readNumber(const OProfile& profile, const char* key, long def)
{
    const String text = profile.readString("Settings", key);
    if (text.empty())
        return def;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() || v < 0 ? def : v;
}

// A time in seconds, at most MAX_SECONDS (its milliseconds fit an int, as
// the waits take them).
std::chrono::milliseconds readSeconds(const OProfile& profile, const char* key, long def)
{
    constexpr long MAX_SECONDS = 2147483;
    return std::chrono::seconds(std::min(readNumber(profile, key, def), MAX_SECONDS));
}

} // namespace

OTarvoSettings OTarvoSettings::current()
{
    std::lock_guard lock(g_mutex);
    if (!g_current)
        g_current = fromProfile();
    return *g_current;
}

void OTarvoSettings::setCurrent(const OTarvoSettings& settings)
{
    std::lock_guard lock(g_mutex);
    g_current = settings;
}

OTarvoSettings OTarvoSettings::fromProfile()
{
    OProfile profile;
    const String name = OProfile::getProfileName("tarvo");
    if (name.empty() || !profile.open(name))
        return OTarvoSettings();
    return fromProfile(profile);
}

OTarvoSettings OTarvoSettings::fromProfile(const OProfile& profile)
{
    OTarvoSettings s;
    s.connectTimeout = readSeconds(profile, "ConnectTimeout", 10);
    s.helloTimeout = readSeconds(profile, "HelloTimeout", 10);
    s.replyTimeout = readSeconds(profile, "ReplyTimeout", 60);
    const long frame = readNumber(profile, "MaxFrameSize", long(s.maxFrameSize));
    if (frame >= 4096 && frame <= long(1u << 30))
        s.maxFrameSize = uint32_t(frame);
    s.acceptHelloTimeout = readSeconds(profile, "AcceptHelloTimeout", 3);
    const long connections = readNumber(profile, "MaxConnections", long(s.maxConnections));
    if (connections >= 1 && connections <= 1000000)
        s.maxConnections = uint32_t(connections);
    s.maxPendingBytes = uint64_t(readNumber(profile, "MaxPendingBytes", long(s.maxPendingBytes)));
    return s;
}

} // namespace qk::remote
