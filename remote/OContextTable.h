// OContextTable: the process-wide interface table (UIK -> vmt and dispatch
// function) and context table (id -> local OContext).
#pragma once

#include "remote/TarvoTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qk::remote {

class OContext;
class ORequestBroker;

// Each table has its own mutex; no operation holds both. A context found by
// findContext stays alive as long as the caller holds the returned pointer,
// even when it is destroyed meanwhile.
//
// Invariants:
//   1. The context table holds only local contexts, under their own ids;
//      proxies (remote ids) are never entered, so a remote id is never looked
//      up here. Id 0 (the environment context) is present without a context.
// The table is made on first use, with the built-in interfaces registered,
// and never freed.
class OContextTable {
public:
    static OContextTable& instance();

    // A new entry -> 1. An existing entry gets only what it lacks (a null vmt
    // or dispatch function is filled in) -> 0.
    int addVmt(const UIK& uik, const XInterfaceVmt* vmt, TARVO_DispatchFunction dispatch);
    [[nodiscard]] const XInterfaceVmt* getVmt(const UIK& uik) const;
    [[nodiscard]] TARVO_DispatchFunction getDispatchMethod(const UIK& uik) const;

    // A local context for the reference, bound to `broker` (may be null);
    // its id, or 0 when no id is left or memory is short.
    uint32_t createContext(const TARVO_Ifc& ifc, TARVO_DispatchFunction dispatch,
                           ORequestBroker* broker);
    [[nodiscard]] std::shared_ptr<OContext> findContext(uint32_t id) const;
    [[nodiscard]] OContext* getContext(uint32_t id) const;
    // Removes the context with the id; 1, or 0 when there is none. The
    // object is not released.
    int destroyContext(uint32_t id);
    // Removes the context (lowest id first) whose object is the reference's
    // object; 1, or 0 when there is none.
    int destroyContext(const TARVO_Ifc& ifc);
    // The context's reference count + 1 / - 1 (at 0 it is destroyed); the new
    // count, or 0 for an unknown id.
    int acquireContext(uint32_t id);
    int releaseContext(uint32_t id);
    // Removes every context bound to the broker (its connection is going);
    // answers how many went.
    size_t destroyBrokerContexts(const ORequestBroker* broker);
    // As destroyBrokerContexts, and gives back the reference each context
    // held to its object (the peer that would have released it is gone).
    // Runs the objects' release outside the table's lock.
    size_t releaseBrokerContexts(const ORequestBroker* broker);
    [[nodiscard]] size_t contextCount() const;

    OContextTable(const OContextTable&) = delete;
    OContextTable& operator=(const OContextTable&) = delete;

private:
    OContextTable();
    ~OContextTable() = default;
    std::vector<std::shared_ptr<OContext>> takeBrokerContexts(const ORequestBroker* broker);

    struct UikHash {
        // The bucket rule: the five fields XORed.
        size_t operator()(const UIK& u) const
        {
            return u.data1 ^ u.data2 ^ u.data3 ^ u.data4 ^ u.data5;
        }
    };
    struct UikEqual {
        bool operator()(const UIK& a, const UIK& b) const;
    };
    struct InterfaceEntry {
        const XInterfaceVmt* vmt = nullptr;
        TARVO_DispatchFunction dispatch = nullptr;
    };

    mutable std::mutex m_interfaceMutex;
    std::unordered_map<UIK, InterfaceEntry, UikHash, UikEqual> m_interfaces;
    mutable std::mutex m_contextMutex;
    std::unordered_map<uint32_t, std::shared_ptr<OContext>> m_contexts;
};

// 1 when all 16 bytes are equal.
bool isEqualUik(const UIK& a, const UIK& b);

} // namespace qk::remote
