// OContext: local contexts and proxies, and the process-wide id counter.
#include "remote/OContext.h"

#include "remote/ORequestBroker.h"

namespace qk::remote {

// 64 bits, so that running past the last id cannot wrap back to used ones.
std::atomic<uint64_t> OContext::m_cidCount{1};

OContext::OContext(uint32_t id, const TARVO_Ifc& ifc, TARVO_DispatchFunction dispatch,
                   ORequestBroker* broker)
    : m_id(id), m_interface(ifc), m_dispatch(dispatch), m_broker(broker),
      m_keepBroker(ORequestBroker::keepAlive(broker)), m_proxy(false)
{
}

OContext::OContext(uint32_t id, ORequestBroker* broker)
    : m_id(id), m_broker(broker), m_keepBroker(ORequestBroker::keepAlive(broker)), m_proxy(true)
{
}

std::optional<uint32_t> OContext::takeId()
{
    const uint64_t id = m_cidCount.fetch_add(1, std::memory_order_relaxed);
    if (id >= TARVO_NULL_CONTEXT)
        return std::nullopt;
    return static_cast<uint32_t>(id);
}

} // namespace qk::remote
