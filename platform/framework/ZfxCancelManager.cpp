// ZfxCancelManager: registration of cancellable operations.
#include "platform/framework/ZfxCancelManager.h"

#include "platform/framework/ZfxHint.h"

#include <algorithm>

namespace qk {

// Clears each registered cancellable's back pointer, so its destructor later skips Remove rather
// than reach this dead manager.
ZfxCancelManager::~ZfxCancelManager()
{
    for (ZfxCancellable* c : m_list)
        c->m_manager = nullptr;
}

ZfxCancellable* ZfxCancelManager::GetCancellable(uint16_t n) const
{
    // Insert appends, so index 0 is the oldest registration; n equal to the count yields null.
    return n < m_list.size() ? m_list[n] : nullptr;
}

void ZfxCancelManager::Cancel()
{
    for (ZfxCancellable* c : m_list)
        c->Cancel();
}

void ZfxCancelManager::Insert(ZfxCancellable* c)
{
    m_list.push_back(c);
    Broadcast(ZfxSimpleHint(ZFX_HINT_CANCELLABLECHANGED));
}

void ZfxCancelManager::Remove(ZfxCancellable* c)
{
    const auto it = std::find(m_list.begin(), m_list.end(), c);
    // A cancellable that is not listed changes nothing and broadcasts nothing.
    if (it == m_list.end())
        return;
    m_list.erase(it);
    Broadcast(ZfxSimpleHint(ZFX_HINT_CANCELLABLECHANGED));
}

ZfxCancellable::ZfxCancellable(ZfxCancelManager* manager, const String& title)
    : m_manager(manager), m_title(title)
{
    // With a null manager the operation is never listed, and no manager can cancel it.
    if (m_manager)
        m_manager->Insert(this);
}

ZfxCancellable::~ZfxCancellable()
{
    if (m_manager)
        m_manager->Remove(this);
}

} // namespace qk
