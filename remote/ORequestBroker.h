// ORequestBroker: the broker of one connection as requests and contexts see
// it - where outgoing requests go and where the environment's creation
// service is asked.
#pragma once

#include "remote/TarvoTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace qk::remote {

// The seam between the encoding layer (requests, contexts, built-in stubs)
// and the transport. The connection's broker - with its channel, receive
// thread, call queue and reply table - derives from this class and supplies
// the two operations; the encoding layer needs nothing else of it. Tests plug
// in a loopback broker that hands each request to a peer broker in-process.
//
// A broker owned by a shared_ptr is kept alive by the proxies and requests
// that use it (keepAlive), so a proxy that outlives its connection fails its
// calls instead of reaching a deleted broker.
class ORequestBroker : public std::enable_shared_from_this<ORequestBroker> {
public:
    virtual ~ORequestBroker();

    // The id of the next request made through this broker: 0, 1, 2, ...
    uint32_t takeRequestId() { return m_nextRequestId.fetch_add(1, std::memory_order_relaxed); }

    // Sends the request (its header buffer and argument buffer are encoded).
    // A two-way call waits for the reply with the same id and then holds the
    // reply's arguments as its argument buffer, positioned after the header;
    // a oneway call or a reply returns at once. 1 on success, 0 when the
    // connection is lost (the request's buffers are then left untouched).
    virtual int putRequest(ORequest& request) = 0;

    // The creation service of the environment context (context 0, method 1):
    // the connection's server is asked for an object of that name and
    // interface. 0 created (*out filled, holding one reference), 1 not
    // available, 2 the connection was handed over to a started server.
    virtual int createInstance(const char* name, const UIK& uik, XInterfaceIfc& out) = 0;

    // A shared reference to the broker when it is owned by a shared_ptr, else
    // empty (such a broker must outlive its users by other means).
    static std::shared_ptr<ORequestBroker> keepAlive(ORequestBroker* broker)
    {
        return broker ? broker->weak_from_this().lock() : nullptr;
    }

private:
    std::atomic<uint32_t> m_nextRequestId{0};
};

} // namespace qk::remote
