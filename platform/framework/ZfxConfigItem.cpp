// ZfxConfigItem: records through the application's configuration manager.
#include "platform/framework/ZfxConfigItem.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxConfigManager.h"
#include "platform/tools/QkMemoryStream.h"

namespace qk {

namespace {
// Looks the manager up through the running application on every call; it is null when no
// application exists, and every caller below checks for that.
ZfxConfigManager* Manager()
{
    ZfxApplication* app = ZfxApplication::Get();
    return app ? &app->GetConfigManager() : nullptr;
}
} // namespace

ZfxConfigItem::ZfxConfigItem(uint16_t id) : m_id(id)
{
    if (ZfxConfigManager* mgr = Manager())
        mgr->Register(*this);
}

ZfxConfigItem::~ZfxConfigItem()
{
    if (ZfxConfigManager* mgr = Manager())
        mgr->Unregister(*this);
}

void ZfxConfigItem::UseDefault()
{
    m_default = true;
}

bool ZfxConfigItem::Initialize()
{
    ZfxConfigManager* mgr = Manager();
    // A missing manager, a missing record and a malformed record all fall through to UseDefault.
    if (std::optional<std::vector<uint8_t>> record = mgr ? mgr->ReadRecord(m_id) : std::nullopt) {
        QkMemoryStream stream(std::move(*record));
        // Both Load's result and the stream's error must be clean; if either fails, the record is
        // discarded.
        if (Load(stream) == 0 && stream.GetError() == ERRCODE_NONE) {
            m_default = false;
            return true;
        }
    }
    // UseDefault is virtual, so a derived item resets its own values here; the base only sets
    // default mode.
    UseDefault();
    return false;
}

bool ZfxConfigItem::StoreConfig()
{
    ZfxConfigManager* mgr = Manager();
    if (!mgr)
        return false;
    // Default mode writes nothing and drops any stored record instead.
    if (m_default)
        return mgr->RemoveRecord(m_id);
    QkMemoryStream stream;
    if (Store(stream) != 0 || stream.GetError() != ERRCODE_NONE)
        return false;
    return mgr->WriteRecord(m_id, stream.Bytes());
}

} // namespace qk
