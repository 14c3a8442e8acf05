// INetWrapper: loads libnetkit.so by name on the first factory call.
//
// States:
//
//   empty --Init() finds the module and all nine entry points--> ready
//     ^  |                                                         |
//     +--+ Init() fails: module dropped, entry points cleared      |
//                                                                  v
//                                  ~INetWrapper: "INetGlobalCleanup", unload
//
// Invariants:
//  1. m_library is non-null exactly in the ready state; then all seven
//     factory entry points are set and "INetGlobalInitialize" was called
//     exactly once by this wrapper.
//  2. In the empty state no module is held and every entry point is null, so
//     a failed load leaves nothing of the module in the process.
#include "mail/INetWrapper.h"

#include "platform/tools/Assert.h"
#include "platform/tools/Library.h"
#include "platform/tools/ModuleSearch.h"

namespace qk {

namespace {

template <typename Fn> Fn Resolve(Library& module, const char* name)
{
    return module.GetFunction<Fn>(name);
}

// An address inside this library: bare module names are looked for as the
// loader would look for them on this library's behalf (its run path holds
// its own folder).
const void* ThisLibrary()
{
    return reinterpret_cast<const void*>(&ThisLibrary);
}

} // namespace

INetWrapper::INetWrapper() : INetWrapper(String(netkit::MODULE_NAME)) {}

INetWrapper::INetWrapper(const String& moduleFile) : m_moduleFile(moduleFile) {}

INetWrapper::~INetWrapper()
{
    if (m_library) {
        // Looked up again on purpose: only this entry point is needed here.
        if (auto cleanup =
                Resolve<netkit::GlobalCleanupFn>(*m_library, netkit::ENTRY_GLOBAL_CLEANUP))
            cleanup();
        m_library.reset();
    }
}

bool INetWrapper::INetIsAvailable()
{
    return ModuleSearch::CanFind(netkit::MODULE_NAME, ThisLibrary());
}

void INetWrapper::ClearEntryPoints()
{
    m_newSession = nullptr;
    m_newPlugInManager = nullptr;
    m_newFileDialog = nullptr;
    m_newHbci = nullptr;
    m_newImapMailer = nullptr;
    m_newLdapWrapper = nullptr;
    m_newPlugInManager2 = nullptr;
}

bool INetWrapper::Init()
{
    if (m_library) {
        QK_ASSERT(m_newSession && m_newPlugInManager && m_newPlugInManager2 && m_newFileDialog &&
                      m_newHbci && m_newImapMailer && m_newLdapWrapper,
                  "INetWrapper::Init", "a loaded library has all its factories (1)");
        return true;
    }
    auto module = std::make_unique<Library>();
    if (m_moduleFile.empty() || !module->Load(ModuleSearch::Find(m_moduleFile, ThisLibrary())))
        return false;

    // Resolved in the library's documented order; all nine must be there.
    auto initialize = Resolve<netkit::GlobalInitializeFn>(*module, netkit::ENTRY_GLOBAL_INITIALIZE);
    auto cleanup = Resolve<netkit::GlobalCleanupFn>(*module, netkit::ENTRY_GLOBAL_CLEANUP);
    m_newSession = Resolve<netkit::NewINetSessionFn>(*module, netkit::ENTRY_NEW_SESSION);
    m_newPlugInManager =
        Resolve<netkit::NewPlugInManagerFn>(*module, netkit::ENTRY_NEW_PLUGIN_MANAGER);
    m_newPlugInManager2 =
        Resolve<netkit::NewPlugInManager2Fn>(*module, netkit::ENTRY_NEW_PLUGIN_MANAGER2);
    m_newFileDialog = Resolve<netkit::NewINetFileDialogFn>(*module, netkit::ENTRY_NEW_FILE_DIALOG);
    m_newHbci = Resolve<netkit::NewINetHbciFn>(*module, netkit::ENTRY_NEW_HBCI);
    m_newImapMailer = Resolve<netkit::NewINetImapMailerFn>(*module, netkit::ENTRY_NEW_IMAP_MAILER);
    m_newLdapWrapper =
        Resolve<netkit::NewINetCoreLDAPWrapperFn>(*module, netkit::ENTRY_NEW_LDAP_WRAPPER);

    const bool complete = initialize && cleanup && m_newSession && m_newPlugInManager &&
                          m_newPlugInManager2 && m_newFileDialog && m_newHbci && m_newImapMailer &&
                          m_newLdapWrapper;
    if (!complete) {
        ClearEntryPoints();
        QK_ASSERT(!m_library && !m_newSession && !m_newPlugInManager && !m_newPlugInManager2 &&
                      !m_newFileDialog && !m_newHbci && !m_newImapMailer && !m_newLdapWrapper,
                  "INetWrapper::Init", "a failed load leaves no entry point behind (2)");
        return false; // `module` unloads the library on the way out
    }
    initialize();
    m_library = std::move(module);
    return true;
}

INetSession* INetWrapper::NewINetSession()
{
    return Init() ? m_newSession() : nullptr;
}

void* INetWrapper::NewINetHbci()
{
    return Init() ? m_newHbci() : nullptr;
}

void* INetWrapper::NewINetImapMailer(const Link& link, void* data, const String& text, uint16_t n)
{
    return Init() ? m_newImapMailer(link, data, text, n) : nullptr;
}

void* INetWrapper::NewINetCoreLDAPWrapper()
{
    return Init() ? m_newLdapWrapper() : nullptr;
}

void* INetWrapper::NewPlugInManager()
{
    return Init() ? m_newPlugInManager() : nullptr;
}

void* INetWrapper::NewPlugInManager(const String& text)
{
    return Init() ? m_newPlugInManager2(text) : nullptr;
}

void* INetWrapper::NewINetFileDialog(Window* parent, uint16_t flags, ResMgr* resMgr)
{
    return Init() ? m_newFileDialog(parent, flags, resMgr) : nullptr;
}

} // namespace qk
