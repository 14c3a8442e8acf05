// ZfxModule: registrations of a module and its place in the application.
#include "platform/framework/ZfxModule.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxFileDialog.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxObjectShell.h"

#include <algorithm>

namespace qk {

ZFX_IMPL_TYPE(ZfxModule, ZfxShell);

namespace {

// Replaces the first element whose `field` equals `id` by `f`, keeping its position, or appends
// `f` when none matches. Every insertion into these lists goes through here, so each list holds an
// id at most once. Example: with slots {5, 7}, registering slot 7 overwrites the second entry, and
// registering slot 9 gives {5, 7, 9}.
template <class F> void Replace(std::vector<F>& list, const F& f, uint16_t id, uint16_t F::*field)
{
    for (F& e : list)
        if (e.*field == id) {
            e = f;
            return;
        }
    list.push_back(f);
}
} // namespace

const ZfxInterface& ZfxModule::GetStaticInterface()
{
    // Built once, on the first call, and shared by every module that has no interface of its own;
    // it lists no slots (a null table and a count of 0).
    static ZfxInterface iface(nullptr, "ZfxModule", ResId(0), ZFX_INTERFACE_MODULE, nullptr,
                              ZFX_FRAMEWORK_TYPELIB, nullptr, 0);
    return iface;
}

ZfxModule::ZfxModule(std::unique_ptr<ResMgr> resMgr, bool dummy,
                     std::unique_ptr<ZfxObjectFactory> factory)
    : m_resMgr(std::move(resMgr)), m_dummy(dummy), m_factory(std::move(factory))
{
    // A placeholder is not registered, so the application's list holds only real modules; without
    // an application nothing is registered.
    if (!m_dummy)
        if (ZfxApplication* app = ZfxApplication::Get())
            app->RegisterModule(*this);
}

ZfxModule::~ZfxModule()
{
    // Interfaces are withdrawn from the application here, in the body, before the members that own
    // them are destroyed.
    if (ZfxApplication* app = ZfxApplication::Get()) {
        app->UnregisterModule(*this);
        for (const auto& iface : m_interfaces)
            app->UnregisterInterface(*iface);
    }
}

const ZfxInterface* ZfxModule::GetInterface() const
{
    // An interface set by SetModuleInterface wins; it is borrowed, not owned.
    return m_moduleInterface ? m_moduleInterface : &GetStaticInterface();
}

ZfxModule* ZfxModule::Load()
{
    // The base loads nothing itself: a real module answers itself, a placeholder answers null.
    return m_dummy ? nullptr : this;
}

void ZfxModule::Free() {}

void ZfxModule::FillStatusBar(StatusBar&) {}

std::unique_ptr<ZfxFileDialog> ZfxModule::CreateDocFileDialog(uint32_t, const ZfxObjectFactory&)
{
    return nullptr;
}

QkGlobalName ZfxModule::GetGlobalName() const
{
    return {};
}

void ZfxModule::SetFactory(std::unique_ptr<ZfxObjectFactory> factory)
{
    m_factory = std::move(factory);
}

std::unique_ptr<ZfxObjectFactory> ZfxModule::ReleaseFactory()
{
    // Moving out leaves m_factory null, so GetFactory answers null afterwards.
    return std::move(m_factory);
}

bool ZfxModule::RegisterInterface(std::unique_ptr<ZfxInterface> iface)
{
    if (!iface)
        return false;
    ZfxApplication* app = ZfxApplication::Get();
    // Without an application the interface is kept but not filed. When the application refuses it,
    // `iface` is destroyed on return and m_interfaces stays unchanged.
    if (app && !app->RegisterInterface(*iface))
        return false;
    m_interfaces.push_back(std::move(iface));
    return true;
}

void ZfxModule::RegisterToolBoxControl(const ZfxTbxCtrlFactory& factory)
{
    Replace(m_tbxControls, factory, factory.nSlotId, &ZfxTbxCtrlFactory::nSlotId);
}

void ZfxModule::RegisterStatusBarControl(const ZfxStbCtrlFactory& factory)
{
    Replace(m_stbControls, factory, factory.nSlotId, &ZfxStbCtrlFactory::nSlotId);
}

void ZfxModule::RegisterChildWindow(bool context, const ZfxChildWinFactory& factory)
{
    Replace(m_childWindows, factory, factory.nId, &ZfxChildWinFactory::nId);
    // The id is removed from the context list first and added back only for a context window, so
    // the list follows the latest registration and holds each id once. For example, registering id
    // 3 with true and then with false leaves 3 out.
    m_contextWindows.erase(
        std::remove(m_contextWindows.begin(), m_contextWindows.end(), factory.nId),
        m_contextWindows.end());
    if (context)
        m_contextWindows.push_back(factory.nId);
}

const ZfxTbxCtrlFactory* ZfxModule::GetToolBoxControlFactory(uint16_t slot) const
{
    // Linear search. The returned pointer points into the vector, so a later registration that
    // appends can invalidate it.
    for (const ZfxTbxCtrlFactory& f : m_tbxControls)
        if (f.nSlotId == slot)
            return &f;
    return nullptr;
}

const ZfxStbCtrlFactory* ZfxModule::GetStatusBarControlFactory(uint16_t slot) const
{
    for (const ZfxStbCtrlFactory& f : m_stbControls)
        if (f.nSlotId == slot)
            return &f;
    return nullptr;
}

const ZfxChildWinFactory* ZfxModule::GetChildWindowFactory(uint16_t id) const
{
    for (const ZfxChildWinFactory& f : m_childWindows)
        if (f.nId == id)
            return &f;
    return nullptr;
}

bool ZfxModule::IsChildWindowContext(uint16_t id) const
{
    return std::find(m_contextWindows.begin(), m_contextWindows.end(), id) !=
           m_contextWindows.end();
}

ZfxModule* ZfxModule::GetActiveModule()
{
    ZfxApplication* app = ZfxApplication::Get();
    // Null when there is no application or no active document; otherwise the application maps the
    // document to its module.
    ZfxObjectShell* doc = app ? app->GetActiveObjectShell() : nullptr;
    return doc ? app->GetModuleOf(*doc) : nullptr;
}

} // namespace qk
