// The framework's resource manager, made once (in English unless the
// application's language has a file).
#include "platform/framework/visual/ZfxResMgr.h"

#include "platform/resources/ResMgr.h"

#include <memory>

namespace qk {

ResMgr* GetZfxResMgr()
{
    static const std::unique_ptr<ResMgr> mgr = ResMgr::CreateResMgr("zfx", 1033);
    return mgr.get();
}

String GetZfxString(uint32_t id, const char* fallback)
{
    ResMgr* mgr = GetZfxResMgr();
    std::optional<String> text = mgr ? mgr->GetString(id) : std::nullopt;
    return text ? *text : String(fallback);
}

} // namespace qk
