// ZfxListener: registrations with broadcasters.
#include "platform/framework/ZfxListener.h"

#include "platform/framework/ZfxBroadcaster.h"

#include <algorithm>

namespace qk {

ZfxListener::~ZfxListener()
{
    // Leaving every broadcaster keeps none of them holding a pointer to a destroyed listener.
    EndListeningAll();
}

bool ZfxListener::StartListening(ZfxBroadcaster& bc, bool preventDuplicates)
{
    if (preventDuplicates && IsListening(bc))
        return false;
    // Without preventDuplicates the same broadcaster can be added again, giving one more entry and
    // one more AddListener call.
    m_broadcasters.push_back(&bc);
    bc.AddListener(*this);
    return true;
}

bool ZfxListener::EndListening(ZfxBroadcaster& bc, bool all)
{
    bool found = false;
    for (auto it = m_broadcasters.begin(); it != m_broadcasters.end();) {
        if (*it == &bc) {
            it = m_broadcasters.erase(it);
            // Each removed entry gets its own RemoveListener call, matching the AddListener of
            // that registration.
            bc.RemoveListener(*this);
            found = true;
            if (!all)
                break;
        } else {
            ++it;
        }
    }
    return found;
}

void ZfxListener::EndListeningAll()
{
    while (!m_broadcasters.empty()) {
        ZfxBroadcaster* bc = m_broadcasters.back();
        // The entry is off the list before RemoveListener runs.
        m_broadcasters.pop_back();
        bc->RemoveListener(*this);
    }
}

bool ZfxListener::IsListening(const ZfxBroadcaster& bc) const
{
    return std::find(m_broadcasters.begin(), m_broadcasters.end(), &bc) != m_broadcasters.end();
}

void ZfxListener::Notify(ZfxBroadcaster&, const ZfxHint&) {}

} // namespace qk
