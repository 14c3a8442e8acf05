// Helpers of the encoding tests: one table entry encoded to hex, and a
// received request over given argument bytes.
#pragma once

#include "LoopbackBroker.h"

#include "remote/ORequest.h"
#include "remote/Tarvo.h"

#include <memory>
#include <string>

namespace qk::remote::test {

// The 18-byte header of a call with id 0 to context 0, method 0.
inline const std::string& zeroHeader()
{
    static const std::string header = unhex("05 00000000 05 00000000 04 0000 05 00000000");
    return header;
}

// A request to nowhere whose argument buffer collects what is marshalled.
inline std::unique_ptr<ORequest> outgoing()
{
    return std::make_unique<ORequest>(static_cast<ORequestBroker*>(nullptr), 0, 0);
}

// A received request whose arguments are `args` (raw bytes).
inline std::unique_ptr<ORequest> receivedWith(const std::string& args)
{
    const std::string payload = zeroHeader() + args;
    return ORequest::received(nullptr, OBuffer(payload.data(), uint32_t(payload.size())));
}

inline std::string argumentBytes(ORequest& request)
{
    return LoopbackBroker::argumentBytes(request);
}

// The hex of `count` entries encoded, or "refused".
inline std::string encodeHex(void** args, const TARVO_ArgType* table, int count)
{
    auto request = outgoing();
    if (!request->marshalArgs(args, table, count, TARVO_DIR_IN))
        return "refused";
    return hex(argumentBytes(*request));
}

inline std::string encodeHex(const TARVO_ArgType& entry, void* value)
{
    void* args[] = {value};
    return encodeHex(args, &entry, 1);
}

// Decodes `count` entries from the bytes of `hexText`; 1 on success.
inline int decodeHex(void** args, const TARVO_ArgType* table, int count, const std::string& hexText)
{
    auto request = receivedWith(unhex(hexText));
    return request->unmarshalArgs(args, table, count, TARVO_DIR_OUT);
}

inline int decodeHex(const TARVO_ArgType& entry, void* value, const std::string& hexText)
{
    void* args[] = {value};
    return decodeHex(args, &entry, 1, hexText);
}

constexpr uint8_t BOTH = TARVO_DIR_IN | TARVO_DIR_OUT;

} // namespace qk::remote::test
