// ZfxBroadcaster: hint delivery to the listeners.
// Invariant: a listener appears in a broadcaster's list once per entry of
// that broadcaster in the listener's list (null entries aside).
#include "platform/framework/ZfxBroadcaster.h"

#include "platform/framework/ZfxHint.h"
#include "platform/framework/ZfxListener.h"

#include <algorithm>

namespace qk {

ZfxBroadcaster::~ZfxBroadcaster()
{
    Broadcast(ZfxSimpleHint(ZFX_HINT_DYING));
    for (ZfxListener* l : m_listeners) {
        if (!l)
            continue;
        auto& bcs = l->m_broadcasters;
        bcs.erase(std::remove(bcs.begin(), bcs.end(), this), bcs.end());
    }
}

void ZfxBroadcaster::Broadcast(const ZfxHint& hint)
{
    ++m_broadcasting;
    // Listeners added meanwhile are not called for this hint.
    const size_t count = m_listeners.size();
    for (size_t i = 0; i < count; ++i)
        if (ZfxListener* l = m_listeners[i])
            l->Notify(*this, hint);
    if (--m_broadcasting == 0)
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr),
                          m_listeners.end());
}

size_t ZfxBroadcaster::GetListenerCount() const
{
    return size_t(std::count_if(m_listeners.begin(), m_listeners.end(),
                                [](const ZfxListener* l) { return l != nullptr; }));
}

void ZfxBroadcaster::AddListener(ZfxListener& l)
{
    m_listeners.push_back(&l);
}

void ZfxBroadcaster::RemoveListener(ZfxListener& l)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), &l);
    if (it == m_listeners.end())
        return;
    if (m_broadcasting)
        *it = nullptr;
    else
        m_listeners.erase(it);
}

} // namespace qk
