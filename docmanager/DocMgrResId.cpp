// DocMgrResId: resource ids resolved through slot 36.
#include "docmanager/DocMgrResId.h"

#include "platform/tools/AppData.h"

namespace qk::docmgr {

DocMgrResId::DocMgrResId(uint16_t id) : ResId(id, GetDocMgr()) {}

ResMgr* DocMgrResId::GetDocMgr()
{
    return static_cast<ResMgr*>(GetAppData(DOCMGR_APPDATA_SLOT));
}

String DocMgrText(uint16_t id)
{
    const ResMgr* mgr = DocMgrResId::GetDocMgr();
    if (!mgr)
        return {};
    return mgr->GetString(id).value_or(String());
}

} // namespace qk::docmgr
