// INetTransferHint: what an FTP connection tells its listeners about itself
// and its requests, and INetTransferListener, the interface that hears it.
// Shared by libnetkit and its users (the help library's update wizard acts
// on these codes).
//
// Rules:
//  - hints come from the host's event loop, never from inside a call of the
//    connection or a request;
//  - every started request ends with exactly one final hint carrying its id:
//    INETHINT_REQUEST_REFUSED (the server refused the request's command; the
//    connection's error text is the server's reply), INETHINT_REQUEST_FAILED
//    (anything else: no connection, login refused, connection lost,
//    time-out; the connection's error text says why) or INETHINT_DONE;
//  - after the connection's Abort, no hint comes any more.
#pragma once

#include "platform/netkit/INetFileInfo.h"

#include <cstdint>

namespace qk {

class INetFTPConnection;

inline constexpr uint32_t INET_TRANSFER_HINT_TYPE = 0x0F0003E8;
inline constexpr uint32_t INET_BROADCASTER_TYPE = 0x0F0003FE;

// The connection's own hints (request id 0).
inline constexpr uint16_t INETHINT_CONNECTING = 1;       // status: connecting to the server
inline constexpr uint16_t INETHINT_CONNECT_FAILED = 2;   // reserved: reported as REQUEST_FAILED
inline constexpr uint16_t INETHINT_LOGGED_IN = 4;        // status: the server took the login
inline constexpr uint16_t INETHINT_LOGIN_FAILED = 5;     // reserved: reported as REQUEST_FAILED
inline constexpr uint16_t INETHINT_TRANSFERRING = 7;     // status: a transfer began
inline constexpr uint16_t INETHINT_CONNECTION_LOST = 17; // reserved: reported as REQUEST_FAILED
inline constexpr uint16_t INETHINT_TIMED_OUT = 18;       // reserved: reported as REQUEST_FAILED
// Hints of a request (its id).
inline constexpr uint16_t INETHINT_REQUEST_REFUSED = 9;
// A list request: one entry (pFileInfo); a retrieve request: nDatum bytes so far.
inline constexpr uint16_t INETHINT_DATA = 12;
inline constexpr uint16_t INETHINT_REQUEST_FAILED = 13;
// Done: nDatum is the number of entries listed or of bytes retrieved.
inline constexpr uint16_t INETHINT_DONE = 14;

struct INetTransferHint {
    uint32_t nType = INET_TRANSFER_HINT_TYPE;
    uint32_t nRequestId = 0; // 0: the connection's own hint
    uint16_t nCode = 0;
    uint64_t nDatum = 0;
    // INETHINT_DATA of a list request: the entry, valid during the call
    // (the request keeps every entry it listed).
    const INetFileInfo* pFileInfo = nullptr;
};

class INetTransferListener {
public:
    virtual void Notify(INetFTPConnection& broadcaster, const INetTransferHint& hint) = 0;

protected:
    ~INetTransferListener() = default;
};

} // namespace qk
