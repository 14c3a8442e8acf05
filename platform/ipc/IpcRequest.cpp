// IpcRequest: encoding and bounds-checked decoding of request frames (the
// layout is in IpcRequest.h). Decoding reads only through BinaryReader, so
// every length is checked against the bytes left before anything grows.
#include "platform/ipc/IpcRequest.h"

#include "platform/tools/BinaryReader.h"
#include "platform/tools/ByteOrder.h"

#include <algorithm>
#include <limits>

namespace qk {

namespace {

constexpr char MAGIC[4] = {'Q', 'K', 'I', 'P'};

// Len is the width of the length field. For example, a 70000-byte host name with uint16_t (max
// 65535) returns false, and EncodeIpcFrame then returns empty.
template <typename Len> bool PutText(std::string& out, std::string_view text)
{
    if (text.size() > std::numeric_limits<Len>::max())
        return false;
    AppendUInt(out, Len(text.size()));
    out.append(text);
    return true;
}

// Len must match the width PutText used for the same field, or every later field is misread.
template <typename Len> bool GetText(BinaryReader& in, std::string& text)
{
    Len n = 0;
    return in.Read(n) && in.ReadBytes(text, n);
}

// The cast makes bytes 0x80 and above non-negative, so UTF-8 passes while C0 controls and DEL are
// refused.
bool IsValidName(std::string_view name)
{
    return !name.empty() && name.size() <= IPC_NAME_MAX &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

std::string EncodeIpcFrame(const IpcRequest& r)
{
    std::string p(MAGIC, sizeof MAGIC);
    p.push_back(char(IPC_VERSION));
    if (!IsValidName(r.event) || !PutText<uint16_t>(p, r.event) || !PutText<uint32_t>(p, r.data) ||
        !PutText<uint16_t>(p, r.sender.host) || !PutText<uint16_t>(p, r.sender.application) ||
        !PutText<uint16_t>(p, r.sender.endpoint))
        return {};
    Append32(p, r.sender.pid);
    // The cap counts the payload only, so a whole frame is up to IPC_FRAME_MAX + 4 bytes;
    // IpcFrameReader checks the same bound.
    if (p.size() > IPC_FRAME_MAX)
        return {};
    std::string frame;
    // The length is known only once the payload is built, so the prefix is made last and put in
    // front.
    Append32(frame, uint32_t(p.size()));
    return frame + p;
}

std::optional<IpcRequest> DecodeIpcPayload(std::span<const uint8_t> payload, IpcDecodeError* error)
{
    auto fail = [error](IpcDecodeError e) -> std::optional<IpcRequest> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    // Reset first, so a success never leaves an earlier reason behind.
    if (error)
        *error = IpcDecodeError::NONE;
    BinaryReader in(payload, NumberFormat::LITTLEENDIAN);
    std::string magic;
    if (!in.ReadBytes(magic, sizeof MAGIC))
        return fail(IpcDecodeError::TRUNCATED);
    if (magic != std::string_view(MAGIC, sizeof MAGIC))
        return fail(IpcDecodeError::MAGIC);
    uint8_t version = 0;
    if (!in.Read(version))
        return fail(IpcDecodeError::TRUNCATED);
    if (version != IPC_VERSION)
        return fail(IpcDecodeError::VERSION);
    IpcRequest r;
    std::string event, host, app, endpoint;
    // Fields are read in exactly the encoder's order.
    if (!GetText<uint16_t>(in, event) || !GetText<uint32_t>(in, r.data) ||
        !GetText<uint16_t>(in, host) || !GetText<uint16_t>(in, app) ||
        !GetText<uint16_t>(in, endpoint) || !in.Read(r.sender.pid))
        return fail(IpcDecodeError::TRUNCATED);
    // The payload must be used up exactly; one extra byte gives TRAILING.
    if (in.Remaining() != 0)
        return fail(IpcDecodeError::TRAILING);
    // Only the event name is checked after parsing; host, application and endpoint are taken as
    // they come.
    if (!IsValidName(event))
        return fail(IpcDecodeError::NAME);
    r.event = String(std::move(event));
    r.sender.host = String(std::move(host));
    r.sender.application = String(std::move(app));
    r.sender.endpoint = String(std::move(endpoint));
    return r;
}

} // namespace qk
