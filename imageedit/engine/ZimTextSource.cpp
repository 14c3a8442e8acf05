// Progress texts of the engine, from the editor module's resource file.
//
// The default source opens the resource base "zim" once, on first use, in
// the default language (English); a module that has its own resource manager
// installs a source of its own. Lookups never fail loudly: a missing text is
// an empty string and the progress indicator simply shows none.
#include "ZimTextSource.h"

#include "platform/resources/ResMgr.h"

#include <memory>
#include <mutex>

namespace zim {

namespace {

class DefaultTextSource : public ZimTextSource {
public:
    std::string GetString(uint16_t id) const override
    {
        std::call_once(maOnce,
                       [this] { mpResMgr = qk::ResMgr::CreateResMgr("zim", /*language=*/1023); });
        if (!mpResMgr)
            return {};
        if (auto text = mpResMgr->GetString(id))
            return *text;
        return {};
    }

private:
    mutable std::once_flag maOnce;
    mutable std::unique_ptr<qk::ResMgr> mpResMgr;
};

const ZimTextSource* gActive = nullptr;

} // namespace

const ZimTextSource& ZimTextSource::Active()
{
    static DefaultTextSource source;
    return gActive ? *gActive : source;
}

void ZimTextSource::SetActive(const ZimTextSource* source)
{
    gActive = source;
}

} // namespace zim
