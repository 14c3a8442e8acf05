// OContextTable: interface and context tables of the process.
//
// Contexts are held by shared_ptr so that a call running on a context (found
// through findContext) keeps it alive while another thread destroys it; the
// raw OContext* handed to hosts is valid until the context is destroyed.
#include "remote/OContextTable.h"

#include "platform/tools/Assert.h"
#include "remote/BuiltinInterfaces.h"
#include "remote/OContext.h"

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace qk::remote {

// Equal only when all five fields match; UikEqual below uses it as the key equality of the
// interface map.
bool isEqualUik(const UIK& a, const UIK& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && a.data4 == b.data4 &&
           a.data5 == b.data5;
}

bool OContextTable::UikEqual::operator()(const UIK& a, const UIK& b) const
{
    return isEqualUik(a, b);
}

// The lambda runs once, on the first call, so the built-in interfaces are registered before any
// caller gets the table.
OContextTable& OContextTable::instance()
{
    // Never freed: contexts may be used from other libraries' static
    // destructors, and hosts keep raw OContext pointers.
    static OContextTable* table = [] {
        auto* made = new OContextTable;
        registerBuiltinInterfaces(*made);
        return made;
    }();
    return *table;
}

OContextTable::OContextTable()
{
    m_contexts.emplace(0u, nullptr); // the environment context: an id without a context
}

// The first registration of a UIK answers 1. A later one answers 0 and only fills in a vmt or
// dispatch that is still null, never replacing one that is set. Example: (uik, null, d1) then
// (uik, v, d2) leaves the entry at (v, d1).
int OContextTable::addVmt(const UIK& uik, const XInterfaceVmt* vmt, TARVO_DispatchFunction dispatch)
{
    std::lock_guard lock(m_interfaceMutex);
    auto [it, made] = m_interfaces.try_emplace(uik, InterfaceEntry{vmt, dispatch});
    if (made)
        return 1;
    if (!it->second.vmt)
        it->second.vmt = vmt;
    if (!it->second.dispatch)
        it->second.dispatch = dispatch;
    return 0;
}

const XInterfaceVmt* OContextTable::getVmt(const UIK& uik) const
{
    std::lock_guard lock(m_interfaceMutex);
    auto it = m_interfaces.find(uik);
    return it == m_interfaces.end() ? nullptr : it->second.vmt;
}

TARVO_DispatchFunction OContextTable::getDispatchMethod(const UIK& uik) const
{
    std::lock_guard lock(m_interfaceMutex);
    auto it = m_interfaces.find(uik);
    return it == m_interfaces.end() ? nullptr : it->second.dispatch;
}

uint32_t OContextTable::createContext(const TARVO_Ifc& ifc, TARVO_DispatchFunction dispatch,
                                      ORequestBroker* broker)
{
    // A spent counter answers 0, the environment id, so 0 also means failure to callers.
    const std::optional<uint32_t> id = OContext::takeId();
    if (!id)
        return 0;
    // A failed allocation answers 0 as well; the id already taken is not given back, since the
    // counter only grows.
    std::shared_ptr<OContext> context(new (std::nothrow) OContext(*id, ifc, dispatch, broker));
    if (!context)
        return 0;
    std::lock_guard lock(m_contextMutex);
    // emplace refuses an id already present; because id 0 is entered in the constructor, a context
    // can never be added under it.
    const bool added = m_contexts.emplace(*id, std::move(context)).second;
    QK_ASSERT(*id != 0 && added, "OContextTable::createContext",
              "invariant 1: a local context under an id of its own, never reused");
    return *id;
}

std::shared_ptr<OContext> OContextTable::findContext(uint32_t id) const
{
    std::lock_guard lock(m_contextMutex);
    auto it = m_contexts.find(id);
    return it == m_contexts.end() ? nullptr : it->second;
}

OContext* OContextTable::getContext(uint32_t id) const
{
    return findContext(id).get();
}

int OContextTable::destroyContext(uint32_t id)
{
    std::shared_ptr<OContext> gone; // deleted after the lock is left
    std::lock_guard lock(m_contextMutex);
    auto it = m_contexts.find(id);
    // The null entry of id 0 answers 0 here, so the environment id is never erased and
    // contextCount's minus one stays right.
    if (it == m_contexts.end() || !it->second)
        return 0;
    gone = std::move(it->second);
    m_contexts.erase(it);
    return 1;
}

// The scan compares only the object pointer, not the vmt. When several contexts share one object,
// the one with the lowest id is removed, one per call.
int OContextTable::destroyContext(const TARVO_Ifc& ifc)
{
    std::shared_ptr<OContext> gone;
    std::lock_guard lock(m_contextMutex);
    auto found = m_contexts.end();
    for (auto it = m_contexts.begin(); it != m_contexts.end(); ++it) {
        if (it->second && it->second->getInterface().object == ifc.object &&
            (found == m_contexts.end() || it->first < found->first))
            found = it;
    }
    if (found == m_contexts.end())
        return 0;
    gone = std::move(found->second);
    m_contexts.erase(found);
    return 1;
}

int OContextTable::acquireContext(uint32_t id)
{
    std::lock_guard lock(m_contextMutex);
    auto it = m_contexts.find(id);
    // Answers the new count, or 0 for an unknown id or id 0.
    return it == m_contexts.end() || !it->second ? 0 : it->second->acquire();
}

int OContextTable::releaseContext(uint32_t id)
{
    std::shared_ptr<OContext> gone;
    std::lock_guard lock(m_contextMutex);
    auto it = m_contexts.find(id);
    if (it == m_contexts.end() || !it->second)
        return 0;
    const int count = it->second->release();
    // Reaching 0 erases the entry, and the context is deleted when `gone` is left after the lock.
    // Example: count 1, release, answers 0 and the entry is gone; an unknown id also answers 0.
    if (count <= 0) {
        gone = std::move(it->second);
        m_contexts.erase(it);
    }
    return count;
}

// Every context of the broker is moved out under the lock; returning them means their deletion,
// and any work on them, happens after the lock is left. The null entry of id 0 is skipped.
std::vector<std::shared_ptr<OContext>>
OContextTable::takeBrokerContexts(const ORequestBroker* broker)
{
    std::vector<std::shared_ptr<OContext>> gone;
    std::lock_guard lock(m_contextMutex);
    for (auto it = m_contexts.begin(); it != m_contexts.end();) {
        if (it->second && it->second->getBroker() == broker) {
            gone.push_back(std::move(it->second));
            it = m_contexts.erase(it);
        } else {
            ++it;
        }
    }
    return gone;
}

size_t OContextTable::destroyBrokerContexts(const ORequestBroker* broker)
{
    // The returned vector is dropped at once, so the table's holds on these contexts end here
    // without releasing their objects.
    return takeBrokerContexts(broker).size();
}

size_t OContextTable::releaseBrokerContexts(const ORequestBroker* broker)
{
    // Unlike destroyBrokerContexts, each taken context's object also gets one reference released,
    // outside the context lock.
    std::vector<std::shared_ptr<OContext>> gone = takeBrokerContexts(broker);
    for (const std::shared_ptr<OContext>& context : gone) {
        XInterfaceIfc held{context->getInterface().object,
                           static_cast<const XInterfaceVmt*>(context->getInterface().vmt)};
        releaseReference(held);
    }
    return gone.size();
}

size_t OContextTable::contextCount() const
{
    std::lock_guard lock(m_contextMutex);
    return m_contexts.size() - 1; // id 0 holds no context
}

} // namespace qk::remote
