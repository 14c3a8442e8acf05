// ZfxHintPoster: each posted hint holds a weak reference to its poster, so
// a poster released before the event arrives is never called.
#include "platform/framework/ZfxHintPoster.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxEventQueue.h"

namespace qk {

std::shared_ptr<ZfxHintPoster> ZfxHintPoster::Create(Link handler)
{
    return std::shared_ptr<ZfxHintPoster>(new ZfxHintPoster(std::move(handler)));
}

ZfxHintPoster::~ZfxHintPoster() = default;

bool ZfxHintPoster::Post(std::unique_ptr<ZfxHint> hint)
{
    ZfxApplication* app = ZfxApplication::Get();
    if (!app)
        return false;
    std::weak_ptr<ZfxHintPoster> weak = weak_from_this();
    std::shared_ptr<const ZfxHint> owned(std::move(hint));
    return app->GetEventQueue().Post([weak, owned] {
        if (std::shared_ptr<ZfxHintPoster> self = weak.lock())
            self->m_handler.Call(const_cast<ZfxHint*>(owned.get()));
    });
}

} // namespace qk
