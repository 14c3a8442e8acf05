// Progress texts of the engine, from the editor module's resource file.
//
// The default source opens the resource base "zim" once, on first use, in
// the default language (English); a module that has its own resource manager
// installs a source of its own. Lookups never fail loudly: a missing text is
// an empty string and the progress indicator simply shows none.
#include "imageedit/engine/ZimTextSource.h"

#include "platform/resources/ResMgr.h"

#include <memory>
#include <mutex>

namespace zim {

namespace {

class DefaultTextSource : public ZimTextSource {
public:
    std::string GetString(uint16_t id) const override
    {
        std::call_once(m_once,
                       [this] { m_resMgr = qk::ResMgr::CreateResMgr("zim", /*language=*/1023); });
        if (!m_resMgr)
            return {};
        if (auto text = m_resMgr->GetString(id))
            return *text;
        return {};
    }

private:
    mutable std::once_flag m_once;
    mutable std::unique_ptr<qk::ResMgr> m_resMgr;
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
