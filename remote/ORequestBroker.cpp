// ORequestBroker: the transport seam's out-of-line destructor.
#include "remote/ORequestBroker.h"

namespace qk::remote {

ORequestBroker::~ORequestBroker() = default;

} // namespace qk::remote
