// ToyModule: registration and the module slots.
#include "ToyModule.h"

#include "ToyDocShell.h"
#include "ToyIds.h"

#include "platform/framework/QkxColorItem.h"
#include "platform/framework/ZfxAllEnumItem.h"
#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxBoolItem.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIntegerItem.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxItemSet.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlot.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/framework/ZfxVoidItem.h"
#include "platform/tools/AppData.h"

#include <iterator>

namespace toy {

using namespace qk;

namespace {

// Both macros define the free functions ZfxStubToyModuleExecute and ZfxStubToyModuleGetState,
// which every entry of g_moduleSlots names as its execute and state function.
ZFX_EXEC_STUB(ToyModule, Execute)
ZFX_STATE_STUB(ToyModule, GetState)

// clang-format off
ZfxSlot g_moduleSlots[] = {
    {SID_TOY_HELLO, 1, SID_TOY_HELLO, 0x00204411, 0xFFFF, 0, ZfxStubToyModuleExecute,
     ZfxStubToyModuleGetState, &ZfxVoidItem::TYPE, ".ToyHello", ".ToyHello", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_TOGGLE, 1, SID_TOY_TOGGLE, 0, 0xFFFF, 0, ZfxStubToyModuleExecute,
     ZfxStubToyModuleGetState, &ZfxBoolItem::TYPE, ".ToyToggle", ".ToyToggle", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_ASYNC, 1, SID_TOY_ASYNC, 0, 0xFFFF, 0, ZfxStubToyModuleExecute,
     ZfxStubToyModuleGetState, &ZfxVoidItem::TYPE, ".ToyAsync", ".ToyAsync", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_LEVEL, 1, SID_TOY_LEVEL, 0, 0xFFFF, 0, ZfxStubToyModuleExecute,
     ZfxStubToyModuleGetState, &ZfxInt32Item::TYPE, ".ToyLevel", ".ToyLevel", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_LABEL, 1, SID_TOY_LABEL, 0, 0xFFFF, 0, ZfxStubToyModuleExecute,
     ZfxStubToyModuleGetState, &ZfxStringItem::TYPE, ".ToyLabel", ".ToyLabel", nullptr, nullptr,
     nullptr, 0, 0},
    {SID_TOY_LOCKED, 1, SID_TOY_LOCKED, 0, 0xFFFF, 0, ZfxStubToyModuleExecute,
     ZfxStubToyModuleGetState, &ZfxVoidItem::TYPE, ".ToyLocked", ".ToyLocked", nullptr, nullptr,
     nullptr, 0, 0},
};
// clang-format on

constexpr ZfxTypeLibRecord TOY_TYPELIB{"6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E000", "toyslots.tlb", 1, 0,
                                       "6D1E4B20-0A7B-4C3E-9F21-7A35C1D2E002"};

// The constructor passes this result straight into the ZfxModule base initializer, so it has to be
// a free function: no member of ToyModule can run before the base exists.
std::unique_ptr<ResMgr> MakeResMgr()
{
    return ResMgr::CreateResMgr("toy", 1033);
}

} // namespace

// The factory comes from the placeholder that Init() deleted. The eight defaults below run from
// 6100 to 6107 with no gap, so TOY_ITEM_COLOR (6107) stays eighth; keep that order when adding
// one.
ToyModule::ToyModule(std::unique_ptr<ZfxObjectFactory> factory)
    : ZfxModule(MakeResMgr(), false, std::move(factory))
{
    SetName(String("Toy"));
    // One default per id of the document pool, in id order.
    m_poolDefaults = {
        new ZfxInt32Item(TOY_ITEM_LEVEL, ToyConfig::DEFAULT_LEVEL),
        new ZfxStringItem(TOY_ITEM_LABEL, String("toy")),
        new ZfxBoolItem(TOY_ITEM_FLAG, false),
        new ZfxInt16Item(6103, 7),
        new ZfxUInt16Item(6104, 8),
        new ZfxUInt32Item(6105, 9),
        new ZfxAllEnumItem(6106, 2),
        new QkxColorItem(TOY_ITEM_COLOR, COL_RED),
    };
    m_config.Initialize();
}

// The default flag is cleared before storing, as every slot that changes level or label also does.
// The application is asked to save only when one exists. The raw pool items are deleted last.
ToyModule::~ToyModule()
{
    m_config.SetDefault(false);
    m_config.StoreConfig();
    if (ZfxApplication* app = ZfxApplication::Get())
        app->SaveConfiguration();
    for (ZfxPoolItem* item : m_poolDefaults)
        delete item;
}

// Answers null when slot 40 is empty or still holds the placeholder, so callers before Init() or
// after DeInit() get null.
ToyModule* ToyModule::Get()
{
    auto* module = static_cast<ZfxModule*>(GetAppData(TOY_APPDATA_SLOT));
    return module && !module->IsDummy() ? static_cast<ToyModule*>(module) : nullptr;
}

ToyModule* ToyModule::Init()
{
    auto* placeholder = static_cast<ZfxModule*>(GetAppData(TOY_APPDATA_SLOT));
    if (!placeholder || !placeholder->IsDummy())
        return nullptr;
    // The factory has to be taken out before the placeholder is deleted, or it would be destroyed
    // with it and the new module would get none.
    std::unique_ptr<ZfxObjectFactory> factory = placeholder->ReleaseFactory();
    delete placeholder;
    auto* module = new ToyModule(std::move(factory));
    // The slot is set before any registration below, so Get() already answers the new module
    // during them, for example inside ToyDocShell::RegisterInterface.
    SetAppData(TOY_APPDATA_SLOT, module);

    ZfxObjectFactory& docs = ToyDocShell::ClassFactory();
    docs.RegisterMenuBar(ResId(RID_TOY_MENUBAR, module->GetResMgr()));
    docs.RegisterAccelerator(ResId(RID_TOY_ACCEL, module->GetResMgr()));
    auto iface = std::make_unique<ZfxInterface>(module, "ToyModule", ResId(0), TOY_INTERFACE_MODULE,
                                                &ZfxModule::GetStaticInterface(), TOY_TYPELIB,
                                                g_moduleSlots, uint16_t(std::size(g_moduleSlots)));
    // The raw pointer is taken before the unique_ptr is moved into RegisterInterface, which then
    // owns the interface.
    module->SetModuleInterface(iface.get());
    module->RegisterInterface(std::move(iface));
    ToyDocShell::RegisterInterface(*module);
    return module;
}

// Without the visual part the hook stays null and this adds no fields.
void ToyModule::FillStatusBar(StatusBar& bar)
{
    if (fillStatusBarHook)
        fillStatusBarHook(bar);
}

// Deletes whatever ZfxModule is in the slot, placeholder included. A second call finds null, and
// deleting null does nothing.
void ToyModule::DeInit()
{
    delete static_cast<ZfxModule*>(GetAppData(TOY_APPDATA_SLOT));
    SetAppData(TOY_APPDATA_SLOT, nullptr);
}

// Answers an empty String when there is no module, no resource manager, or no text for the id.
String ToyModule::GetText(uint16_t id)
{
    ToyModule* module = Get();
    std::optional<String> text =
        module && module->GetResMgr() ? module->GetResMgr()->GetString(id) : std::nullopt;
    return text ? *text : String();
}

// Requests that are not handled, or that lack a usable argument, are never marked Done.
void ToyModule::Execute(ZfxRequest& request)
{
    ZfxDispatcher* dispatcher = ZfxApplication::Get()->GetDispatcher();
    switch (request.GetSlot()) {
    case SID_TOY_HELLO:
        // Each entry is the call's number: after three calls the log is {1, 2, 3}.
        helloLog.push_back(int(helloLog.size()) + 1);
        request.Done();
        break;
    case SID_TOY_TOGGLE:
        toggled = !toggled;
        // Invalidating the slot makes the framework ask GetState again, so bound controls see the
        // new toggle value.
        Invalidate(SID_TOY_TOGGLE);
        request.Done();
        break;
    case SID_TOY_ASYNC:
        // Runs after this handler: the log shows 0 here.
        dispatcher->Execute(SID_TOY_HELLO, ZFX_CALLMODE_ASYNCHRON);
        // With an empty log, .ToyAsync first leaves {0}; the posted .ToyHello then appends size +
        // 1, giving {0, 2}.
        helloLog.push_back(0);
        request.Done();
        break;
    case SID_TOY_LEVEL:
        // Without an Int32 argument under SID_TOY_LEVEL, the config stays as it was and the
        // request is not Done.
        if (const auto* v = request.GetArg<ZfxInt32Item>(SID_TOY_LEVEL)) {
            m_config.level = v->GetValue();
            m_config.SetDefault(false);
            request.Done();
        }
        break;
    case SID_TOY_LABEL:
        if (const auto* v = request.GetArg<ZfxStringItem>(SID_TOY_LABEL)) {
            m_config.label = v->GetValue();
            m_config.SetDefault(false);
            request.Done();
        }
        break;
    default: break;
    }
}

// Only the ids the caller asked for are filled. .ToyHello and .ToyAsync get no entry, and
// .ToyLocked is disabled on every query.
void ToyModule::GetState(ZfxItemSet& state)
{
    for (uint16_t which : state.GetWhichIds()) {
        switch (which) {
        case SID_TOY_TOGGLE: state.Put(ZfxBoolItem(which, toggled)); break;
        case SID_TOY_LEVEL: state.Put(ZfxInt32Item(which, m_config.level)); break;
        case SID_TOY_LABEL: state.Put(ZfxStringItem(which, m_config.label)); break;
        case SID_TOY_LOCKED: state.DisableItem(which); break;
        default: break;
        }
    }
}

} // namespace toy
