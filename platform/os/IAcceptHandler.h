// IAcceptHandler and IAcceptHandlerFactory: what an OAcceptor calls for each
// connection it accepts.
#pragma once

#include "platform/os/OSocketAddr.h"
#include "platform/os/OStreamSocket.h"

namespace qk {

// Runs on a thread of the acceptor, one call per accepted connection; it may
// block (it holds one of the acceptor's handler threads meanwhile) and takes
// the socket by moving it away. The result is not used by the acceptor.
class IAcceptHandler {
public:
    virtual ~IAcceptHandler() = default;
    virtual int onConnection(OStreamSocket& socket, const OSocketAddr& peer) = 0;
};

// Makes one handler per accepted connection, on the accept thread and in the
// order of acceptance, and takes it back afterwards.
class IAcceptHandlerFactory {
public:
    virtual ~IAcceptHandlerFactory() = default;
    virtual IAcceptHandler* createHandler() = 0;
    virtual void destroyHandler(IAcceptHandler* handler) = 0;
};

} // namespace qk
