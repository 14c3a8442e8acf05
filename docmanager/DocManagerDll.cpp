// DocManagerDll: owner of the resource manager in slot 36.
//
// The slot holds a raw pointer (slots are untyped); this object is its only
// owner: it is made here and deleted in the destructor.
#include "docmanager/DocManagerDll.h"

#include "docmanager/DocMgrResId.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/AppData.h"
#include "platform/tools/DebugLog.h"
#include "platform/ui/Application.h"

namespace qk::docmgr {

namespace {
// Resource files "dmg364<lang>.json": the framework's own files take the
// "zfx" base, so the document manager's texts carry a base of their own.
constexpr const char* RESOURCE_BASE = "dmg";
} // namespace

DocManagerDll::DocManagerDll()
{
    String error;
    std::unique_ptr<ResMgr> mgr = ResMgr::CreateResMgr(
        RESOURCE_BASE, Application::GetAppInternational().GetLanguage(), &error);
    if (!mgr)
        DebugLog("docmanager", "no resources: " + error);
    SetAppData(DOCMGR_APPDATA_SLOT, mgr.release());
}

DocManagerDll::~DocManagerDll()
{
    delete DocMgrResId::GetDocMgr();
    SetAppData(DOCMGR_APPDATA_SLOT, nullptr);
}

} // namespace qk::docmgr
