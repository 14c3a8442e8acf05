// OContext: one object reachable across a connection - a local object with
// the dispatch function that runs received calls on it, or the proxy of a
// remote object.
#pragma once

#include "remote/TarvoTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace qk::remote {

class ORequestBroker;

// A local context is entered in the OContextTable under its id and lives
// until its reference count falls to 0 (remote releases) or it is destroyed.
// A proxy context carries a remote id, has no object and no dispatch function,
// is not entered in the table and is owned by the proxy references holding it.
class OContext {
public:
    // Local context with a fresh id.
    OContext(uint32_t id, const TARVO_Ifc& ifc, TARVO_DispatchFunction dispatch,
             ORequestBroker* broker);
    // Proxy for remote id `id` on `broker`.
    OContext(uint32_t id, ORequestBroker* broker);

    // Ids come from one process-wide counter: 1, 2, 3, ... never reused, never
    // 0 (the environment context) nor TARVO_NULL_CONTEXT. Empty when spent.
    static std::optional<uint32_t> takeId();

    [[nodiscard]] uint32_t getId() const { return m_id; }
    [[nodiscard]] TARVO_Ifc& getInterface() { return m_interface; }
    [[nodiscard]] TARVO_DispatchFunction getDispatch() const { return m_dispatch; }
    [[nodiscard]] ORequestBroker* getBroker() const { return m_broker; }
    [[nodiscard]] bool isProxy() const { return m_proxy; }

    // The reference count (starts at 1); answer the new count.
    int acquire() { return m_refCount.fetch_add(1, std::memory_order_acq_rel) + 1; }
    int release() { return m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    [[nodiscard]] int getRefCount() const { return m_refCount.load(std::memory_order_acquire); }

private:
    static std::atomic<uint64_t> m_cidCount;

    uint32_t m_id;
    TARVO_Ifc m_interface{};
    TARVO_DispatchFunction m_dispatch = nullptr;
    ORequestBroker* m_broker;
    std::shared_ptr<ORequestBroker> m_keepBroker; // see ORequestBroker::keepAlive
    std::atomic<int> m_refCount{1};
    bool m_proxy;
};

} // namespace qk::remote
