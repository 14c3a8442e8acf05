// ZfxHintPoster: hands hints to a handler later, from the event loop. Shared
// by whoever posts through it (std::shared_ptr); a hint posted before the
// last owner let go, or before SetEventHdl cleared the handler, is dropped.
#pragma once

#include "platform/framework/ZfxHint.h"
#include "platform/tools/Link.h"

#include <memory>

namespace qk {

class ZfxHintPoster : public std::enable_shared_from_this<ZfxHintPoster> {
public:
    // The handler is called with a `const ZfxHint*`.
    static std::shared_ptr<ZfxHintPoster> Create(Link handler);
    ~ZfxHintPoster();

    // Posts `hint` (owned until the handler ran); false when it could not be
    // posted (no event loop).
    bool Post(std::unique_ptr<ZfxHint> hint);
    void SetEventHdl(Link handler) { m_handler = std::move(handler); }
    [[nodiscard]] const Link& GetEventHdl() const { return m_handler; }

private:
    explicit ZfxHintPoster(Link handler) : m_handler(std::move(handler)) {}
    Link m_handler;
};

} // namespace qk
