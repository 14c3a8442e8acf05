// OTransportException: a connection failed - a read or write error, a
// malformed frame or the peer's terminate frame.
#pragma once

#include <stdexcept>

namespace qk::remote {

// Thrown inside the transport only; OChannel catches it and the connection
// becomes not connected. It never leaves the library.
class OTransportException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qk::remote
