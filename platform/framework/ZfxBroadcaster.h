// ZfxBroadcaster: an object others listen to (documents, models); it hands
// every hint to its listeners in the order they started listening.
// Listeners may start or end listening during a broadcast; one that ends
// before its turn is not called.
#pragma once

#include <cstddef>
#include <vector>

namespace qk {

class ZfxHint;
class ZfxListener;

class ZfxBroadcaster {
public:
    ZfxBroadcaster() = default;
    // Tells the listeners ZFX_HINT_DYING, then lets them go.
    virtual ~ZfxBroadcaster();
    ZfxBroadcaster(const ZfxBroadcaster&) = delete;
    ZfxBroadcaster& operator=(const ZfxBroadcaster&) = delete;

    void Broadcast(const ZfxHint& hint);
    [[nodiscard]] size_t GetListenerCount() const;

private:
    friend class ZfxListener;
    void AddListener(ZfxListener& l);
    void RemoveListener(ZfxListener& l);

    std::vector<ZfxListener*> m_listeners; // null: removed during a broadcast
    int m_broadcasting = 0;
};

} // namespace qk
