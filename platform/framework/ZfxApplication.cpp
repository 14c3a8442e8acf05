// ZfxApplication: the registries and the active document.
// Invariants:
//  1. g_app is the one living application object, or null.
//  2. m_activeDoc and m_activeView are living shells, or null (ShellDying
//     clears them).
#include "platform/framework/ZfxApplication.h"

#include "platform/framework/ZfxBindings.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/framework/ZfxInterface.h"
#include "platform/framework/ZfxModule.h"
#include "platform/framework/ZfxObjectFactory.h"
#include "platform/framework/ZfxObjectShell.h"
#include "platform/framework/ZfxRequest.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/framework/ZfxStringItem.h"
#include "platform/tools/Assert.h"

#include <algorithm>
#include <iterator>

namespace qk {

ZFX_IMPL_TYPE(ZfxApplication, ZfxShell);

namespace {

// Set by the constructor and cleared by the destructor; Get returns it.
ZfxApplication* g_app = nullptr;

ZFX_EXEC_STUB(ZfxApplication, ExecApp)

ZfxFormalArgument g_newDocArgs[] = {{&ZfxStringItem::TYPE, "Kind", ZFX_SID_NEWDOCDIRECT}};

// clang-format off
ZfxSlot g_appSlots[] = {
    {ZFX_SID_NEWDOCDIRECT, 0, ZFX_SID_NEWDOCDIRECT, 0, 0xFFFF, 0, ZfxStubZfxApplicationExecApp,
     nullptr, &ZfxStringItem::TYPE, ".NewDocDirect", ".NewDocDirect", nullptr, nullptr,
     g_newDocArgs, 1, 0},
};
// clang-format on

// The application pool covers the framework's own ids.
constexpr uint16_t APP_POOL_FIRST = 5000;
// The bounds are inclusive, so the pool covers 1000 ids.
constexpr uint16_t APP_POOL_LAST = 5999;

// Removes every occurrence of `p` and does nothing when it is absent.
template <class T> void Erase(std::vector<T*>& v, T* p)
{
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

} // namespace

const ZfxInterface& ZfxApplication::GetStaticInterface()
{
    // A function-local static, so it is built on the first call only; its slot count comes from
    // the table size, which is 1.
    static ZfxInterface iface(nullptr, "ZfxApplication", ResId(0), ZFX_INTERFACE_APPLICATION,
                              nullptr, ZFX_FRAMEWORK_TYPELIB, g_appSlots,
                              uint16_t(std::size(g_appSlots)));
    return iface;
}

// m_config is built from m_ini.get(), so m_ini has to stay declared before m_config; when `ini` is
// null, an ini manager is made from `name`.
ZfxApplication::ZfxApplication(String name, std::unique_ptr<ZfxIniManager> ini)
    : m_pool("ZfxApplicationPool", APP_POOL_FIRST, APP_POOL_LAST),
      m_ini(ini ? std::move(ini) : ZfxIniFileManager::CreateForApp(name)), m_config(m_ini.get()),
      m_eventQueue(std::make_unique<ZfxEventQueue>())
{
    QK_ASSERT(!g_app, "ZfxApplication", "invariant 1: one application object per process");
    SetName(std::move(name));
    SetPool(&m_pool);
    // g_app is set before the dispatcher and bindings are made, because both are handed *this.
    g_app = this;
    m_dispatcher = std::make_unique<ZfxDispatcher>(*this);
    m_bindings = std::make_unique<ZfxBindings>(*this);
    // The application is pushed first, so it is the bottom shell that Activate never pops.
    m_dispatcher->Push(*this);
}

ZfxApplication::~ZfxApplication()
{
    // The queue goes first, so its posted work is dropped before owned documents and bindings go.
    m_eventQueue.reset();
    // Owned documents are destroyed while the dispatcher still exists; ShellDying checks
    // m_dispatcher for calls made after it is gone.
    m_ownedDocuments.clear();
    m_activeDoc = nullptr;
    m_activeView = nullptr;
    g_app = nullptr;
    m_bindings.reset();
    m_dispatcher.reset();
}

ZfxApplication* ZfxApplication::Get()
{
    return g_app;
}

const ZfxInterface* ZfxApplication::GetInterface() const
{
    return &GetStaticInterface();
}

void ZfxApplication::SetIniManager(std::unique_ptr<ZfxIniManager> ini)
{
    m_ini = std::move(ini);
    // The configuration is repointed to the new manager, which may be null.
    m_config.SetIniManager(m_ini.get());
}

bool ZfxApplication::SaveConfiguration()
{
    return m_config.SaveConfiguration();
}

bool ZfxApplication::RegisterInterface(ZfxInterface& iface)
{
    auto [it, added] = m_interfaces.emplace(iface.GetId(), &iface);
    // emplace never overwrites, so a second object with a taken id gets false and the first object
    // stays; registering the same object again gives true.
    return added || it->second == &iface;
}

void ZfxApplication::UnregisterInterface(ZfxInterface& iface)
{
    auto it = m_interfaces.find(iface.GetId());
    // An entry is erased only when it is this very object, so an interface that lost the id cannot
    // remove the one that holds it.
    if (it != m_interfaces.end() && it->second == &iface)
        m_interfaces.erase(it);
}

ZfxInterface* ZfxApplication::GetInterface(uint16_t id) const
{
    auto it = m_interfaces.find(id);
    return it == m_interfaces.end() ? nullptr : it->second;
}

void ZfxApplication::RegisterModule(ZfxModule& module)
{
    // Duplicates are ignored; registration order is the order GetModuleOf and NewDocument search
    // in.
    if (std::find(m_modules.begin(), m_modules.end(), &module) == m_modules.end())
        m_modules.push_back(&module);
}

void ZfxApplication::UnregisterModule(ZfxModule& module)
{
    Erase(m_modules, &module);
    // ShellDying takes the module off the dispatcher stack and clears any active pointer that is
    // the module.
    ShellDying(module);
}

ZfxModule* ZfxApplication::GetModuleOf(const ZfxObjectShell& doc) const
{
    const ZfxObjectFactory* factory = doc.GetFactory();
    if (!factory)
        return nullptr;
    // The first module in registration order whose factory the document's factory IsA is returned.
    for (ZfxModule* m : m_modules)
        if (m->GetFactory() && factory->IsA(*m->GetFactory()))
            return m;
    return nullptr;
}

void ZfxApplication::RegisterDocument(ZfxObjectShell& doc)
{
    // There is no duplicate check; Erase later removes every entry.
    m_documents.push_back(&doc);
}

void ZfxApplication::UnregisterDocument(ZfxObjectShell& doc)
{
    Erase(m_documents, &doc);
    ShellDying(doc);
}

ZfxObjectShell* ZfxApplication::AddDocument(std::unique_ptr<ZfxObjectShell> doc)
{
    ZfxObjectShell* p = doc.get();
    // A null document is not stored, and null is returned.
    if (p)
        m_ownedDocuments.push_back(std::move(doc));
    return p;
}

ZfxObjectShell* ZfxApplication::NewDocument(const String& kind)
{
    // The first module whose factory matches `kind` by short name or name, ignoring case, decides
    // the outcome; a failure there returns null without trying later modules.
    for (ZfxModule* m : m_modules) {
        ZfxObjectFactory* factory = m->GetFactory();
        if (!factory || (!factory->GetShortName().EqualsIgnoreCase(kind) &&
                         !factory->GetName().EqualsIgnoreCase(kind)))
            continue;
        std::unique_ptr<ZfxObjectShell> doc = factory->CreateObject(0);
        // On failure the unique_ptr destroys the half-made document.
        if (!doc || !doc->DoInitNew(nullptr))
            return nullptr;
        ZfxObjectShell* p = AddDocument(std::move(doc));
        // Activation happens before the handler runs, so the handler sees the document as active.
        Activate(p);
        if (m_newDocHdl)
            m_newDocHdl(*p);
        return p;
    }
    return nullptr;
}

bool ZfxApplication::CloseDocument(ZfxObjectShell& doc)
{
    // A refusal leaves the registries and the stack untouched.
    if (!doc.Close())
        return false;
    if (m_closeDocHdl)
        m_closeDocHdl(doc);
    // Deactivation happens before destruction, so the dispatcher stack no longer holds the
    // document.
    if (m_activeDoc == &doc)
        Activate(nullptr);
    auto it = std::find_if(m_ownedDocuments.begin(), m_ownedDocuments.end(),
                           [&doc](const auto& d) { return d.get() == &doc; });
    // A document the application does not own is left to its owner.
    if (it == m_ownedDocuments.end())
        return true;
    // Destroyed later: the document may be running the command that closes it.
    std::shared_ptr<ZfxObjectShell> owned(std::move(*it));
    m_ownedDocuments.erase(it);
    // The lambda's copy keeps the document alive until the queue is done with it; if posting
    // fails, the reset drops the last reference and destroys it at once.
    if (!m_eventQueue->Post([owned] {}))
        owned.reset();
    return true;
}

void ZfxApplication::Activate(ZfxObjectShell* doc, ZfxShell* view)
{
    // Everything above the application leaves the stack.
    while (m_dispatcher->GetShellCount() > 1) {
        ZfxShell* top = m_dispatcher->GetShell(0);
        if (top == this)
            break;
        m_dispatcher->RemoveShell(*top);
    }
    // A document has to be in m_documents (registered) before it can be activated.
    QK_ASSERT(!doc || std::find(m_documents.begin(), m_documents.end(), doc) != m_documents.end(),
              "ZfxApplication::Activate", "the active document is a living one (2)");
    m_activeDoc = doc;
    m_activeView = view;
    if (doc) {
        // The module is pushed only when one is found, so the stack may be application, document,
        // view.
        if (ZfxModule* module = GetModuleOf(*doc))
            m_dispatcher->Push(*module);
        m_dispatcher->Push(*doc);
    }
    if (view)
        m_dispatcher->Push(*view);
}

void ZfxApplication::ShellDying(ZfxShell& shell)
{
    // m_dispatcher is null once the destructor has reset it.
    if (m_dispatcher)
        m_dispatcher->RemoveShell(shell);
    if (m_activeDoc == &shell)
        m_activeDoc = nullptr;
    if (m_activeView == &shell)
        m_activeView = nullptr;
}

void ZfxApplication::ExecApp(ZfxRequest& request)
{
    // Other slots return without Done.
    if (request.GetSlot() != ZFX_SID_NEWDOCDIRECT)
        return;
    const auto* kind = request.GetArg<ZfxStringItem>(ZFX_SID_NEWDOCDIRECT);
    // The request stays undone when the argument is missing or no document could be made.
    if (kind && NewDocument(kind->GetValue()))
        request.Done();
}

} // namespace qk
