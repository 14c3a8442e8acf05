// DocMgrResId: resource ids resolved through slot 36.
#include "docmanager/DocMgrResId.h"

#include "platform/tools/AppData.h"
#include "platform/tools/DebugLog.h"
#include "platform/tools/International.h"

#include <cstdlib>
#include <memory>

namespace qk::docmgr {

// The id is bound to whatever manager slot 36 holds at construction, possibly null; a
// DocManagerDll made later does not rebind it.
DocMgrResId::DocMgrResId(uint16_t id) : ResId(id, GetDocMgr()) {}

ResMgr* DocMgrResId::GetDocMgr()
{
    return static_cast<ResMgr*>(GetAppData(DOCMGR_APPDATA_SLOT));
}

const ResMgr* DocMgrResId::GetResources()
{
    if (const ResMgr* mgr = GetDocMgr())
        return mgr;
    // Built once, on the first call that finds slot 36 empty, and kept until the process ends; a
    // slot filled later is still preferred by later calls.
    static const std::unique_ptr<ResMgr> fallback = [] {
        String error;
        auto mgr = ResMgr::CreateResMgr("dmg", International().GetLanguage(), &error);
        if (!mgr)
            DebugLog("docmanager", "no resources: " + error);
        return mgr;
    }();
    return fallback.get();
}

const ResMgr& DocMgrResources()
{
    const ResMgr* mgr = DocMgrResId::GetResources();
    // Callers of DocMgrResources get a reference, so the missing-resources case cannot return.
    if (!mgr)
        std::abort();
    return *mgr;
}

String DocMgrText(uint16_t id)
{
    const ResMgr* mgr = DocMgrResId::GetResources();
    if (!mgr)
        return {};
    // A missing text id yields an empty string.
    return mgr->GetString(id).value_or(String());
}

} // namespace qk::docmgr
