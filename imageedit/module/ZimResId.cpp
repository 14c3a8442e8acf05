// ZimResId: ids bound to the module's resource manager.
#include "imageedit/module/ZimResId.h"

#include "imageedit/module/ZimIds.h"

#include "platform/framework/ZfxModule.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/AppData.h"

namespace zim {

namespace {

qk::ResMgr* ModuleResMgr()
{
    // The module is looked up in app-data slot ZIM_APPDATA_SLOT; an empty slot leaves the id with
    // a null manager.
    auto* module = static_cast<qk::ZfxModule*>(qk::GetAppData(ZIM_APPDATA_SLOT));
    return module ? module->GetResMgr() : nullptr;
}

} // namespace

ZimResId::ZimResId(uint16_t id) : ResId(id, ModuleResMgr(), qk::RSC_NOTYPE) {}

qk::String ZimResId::GetString() const
{
    // Empty when the id has no manager or the manager has no string for it.
    std::optional<qk::String> text = GetResMgr() ? GetResMgr()->GetString(GetId()) : std::nullopt;
    return text ? *text : qk::String();
}

} // namespace zim
