// PlugMessage: encoding and bounds-checked decoding (through BinaryReader)
// of the plug-in messages; the layouts are in PlugMessage.h.
#include "platform/ipc/PlugMessage.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <cstring>

namespace qk {

const char* PlugMessage::EventName() const
{
    switch (kind) {
    case Kind::LOAD: return PLUG_LOAD;
    case Kind::RESIZE: return PLUG_RESIZE;
    // Any kind other than LOAD and RESIZE maps to the destroy event, matching how Decode sets the
    // kind.
    default: return PLUG_DESTROY;
    }
}

std::string PlugMessage::Encode() const
{
    std::string out;
    // The URL length goes first so Decode can read exactly that many bytes and then demand that
    // nothing remains.
    if (kind == Kind::LOAD) {
        Append32(out, request);
        Append32(out, window);
        Append32(out, uint32_t(url.size()));
        out += url;
    } else {
        // RESIZE and DESTROY share one layout, the frame id alone; only the event name (EventName)
        // tells them apart.
        Append32(out, frame);
    }
    return out;
}

std::optional<PlugMessage> PlugMessage::Decode(const String& event, std::span<const uint8_t> data)
{
    BinaryReader in(data, NumberFormat::LITTLEENDIAN);
    // The kind defaults to LOAD, which is why the LOAD branch never sets it.
    PlugMessage m;
    if (event == PLUG_LOAD) {
        uint32_t n = 0;
        std::string url;
        // A stated URL length past the remaining bytes makes ReadBytes fail, so a huge n on a
        // short payload yields nullopt rather than an over-read.
        if (!in.Read(m.request) || !in.Read(m.window) || !in.Read(n) || !in.ReadBytes(url, n))
            return std::nullopt;
        m.url = String(std::move(url));
    } else if (event == PLUG_RESIZE || event == PLUG_DESTROY) {
        m.kind = event == PLUG_RESIZE ? Kind::RESIZE : Kind::DESTROY;
        if (!in.Read(m.frame))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Refusing extra bytes keeps decoding exact: any accepted input encodes back to the same
    // bytes, as the fuzz target checks.
    if (in.Remaining() != 0)
        return std::nullopt;
    return m;
}

std::string PlugTransaction::Encode() const
{
    std::string out;
    Append16(out, transaction);
    Append16(out, mode);
    return out + bytes;
}

std::optional<PlugTransaction> PlugTransaction::Decode(std::span<const uint8_t> data)
{
    BinaryReader in(data, NumberFormat::LITTLEENDIAN);
    PlugTransaction t;
    // Whatever follows the two u16s, even nothing, becomes the bytes, so only input shorter than 4
    // bytes is refused.
    if (!in.Read(t.transaction) || !in.Read(t.mode) || !in.ReadBytes(t.bytes, in.Remaining()))
        return std::nullopt;
    return t;
}

std::optional<uint32_t> PlugTransaction::Value(size_t index) const
{
    // Index i needs bytes up to 4*(i+1): for 6 bytes, index 0 is read and index 1 gives none.
    if (bytes.size() < (index + 1) * 4)
        return std::nullopt;
    BinaryReader in(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + index * 4, 4),
        NumberFormat::LITTLEENDIAN);
    uint32_t v = 0;
    // The span is exactly 4 bytes, so this read cannot come up short and its result is not
    // checked.
    in.Read(v);
    return v;
}

void PlugTransaction::Add(uint32_t value)
{
    Append32(bytes, value);
}

} // namespace qk
