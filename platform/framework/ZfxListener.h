// ZfxListener: receives the hints of the broadcasters it listens to; both
// sides let go of each other when either is destroyed.
#pragma once

#include <cstddef>
#include <vector>

namespace qk {

class ZfxBroadcaster;
class ZfxHint;

class ZfxListener {
public:
    ZfxListener() = default;
    virtual ~ZfxListener();
    ZfxListener(const ZfxListener&) = delete;
    ZfxListener& operator=(const ZfxListener&) = delete;

    // False when already listening and `preventDuplicates` is set.
    bool StartListening(ZfxBroadcaster& bc, bool preventDuplicates = true);
    // Ends one registration (or all with `all`); false when there was none.
    bool EndListening(ZfxBroadcaster& bc, bool all = false);
    void EndListeningAll();
    [[nodiscard]] bool IsListening(const ZfxBroadcaster& bc) const;
    [[nodiscard]] size_t GetBroadcasterCount() const { return m_broadcasters.size(); }

    // Called for every hint of a broadcaster listened to; the default does nothing.
    virtual void Notify(ZfxBroadcaster& bc, const ZfxHint& hint);

private:
    friend class ZfxBroadcaster;
    std::vector<ZfxBroadcaster*> m_broadcasters; // one entry per registration
};

} // namespace qk
