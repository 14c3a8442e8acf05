// HelpDLL: the singleton.
//
// Invariants: GetAppData(24) points to the one object from its construction
// on. The session reference is released before the loader is destroyed,
// since the loader unloads the library the session's code lives in.
#include "help/HelpDLL.h"

#include "help/HelpLocations.h"
#include "help/INetWrapperHandle.h"
#include "platform/archive/SimpleFileArchive.h"
#include "platform/framework/ZfxIniManager.h"
#include "platform/resources/ResMgr.h"
#include "platform/tools/AppData.h"
#include "platform/tools/Config.h"
#include "platform/tools/DirEntry.h"
#include "platform/ui/Application.h"

namespace qk {

namespace {
constexpr uint16_t ARCHIVE_MODE = STREAM_READ | STREAM_NOCREATE | STREAM_SHARE_DENYNONE; // 0x0105

// The suite ini when that file exists; "" otherwise (FindININame always
// answers a path, so existence decides whether the suite ini is a source).
String existingSuiteIni()
{
    String ini = FindININame(true, nullptr);
    return DirEntry(ini).Exists(FSYS_KIND_FILE) ? ini : String();
}
} // namespace

HelpDLL* HelpDLL::Get()
{
    auto* dll = static_cast<HelpDLL*>(GetAppData(APPDATA_SLOT));
    // The constructor registers the new object in the slot itself, so nothing is stored here and
    // later calls find it.
    return dll ? dll : new HelpDLL();
}

HelpDLL::HelpDLL()
{
    SetAppData(APPDATA_SLOT, this);
    CreateResMgr();
}

HelpDLL::~HelpDLL()
{
    m_session.reset();
    m_wrapper.reset();
    m_archives.clear();
    m_resMgr.reset();
    // Clears the slot only while it still points here, so destroying some other object leaves the
    // registered one reachable.
    if (GetAppData(APPDATA_SLOT) == this)
        SetAppData(APPDATA_SLOT, nullptr);
}

void HelpDLL::CreateResMgr()
{
    // The old manager is destroyed before the replacement is made, so the two never exist at once.
    m_resMgr.reset();
    m_resMgr = ResMgr::CreateResMgr("hlp", Application::GetAppInternational().GetLanguage());
}

INetWrapperHandle* HelpDLL::GetINetWrapper()
{
    if (!m_wrapper)
        m_wrapper = std::make_unique<INetWrapperHandle>();
    return m_wrapper.get();
}

INetSession* HelpDLL::GetINetSession()
{
    if (m_session)
        return m_session.get();
    String httpName, socksName;
    uint16_t httpPort = 0, socksPort = 0;
    // With an installed ini manager, the proxies come from it; otherwise they come from the suite
    // ini's [INet-UNIX] group.
    if (m_iniManager) {
        httpName = m_iniManager->Get(ZfxIniManager::KEY_HTTP_PROXY_NAME);
        httpPort = m_iniManager->Get(ZfxIniManager::KEY_HTTP_PROXY_PORT).ToUInt16();
        socksName = m_iniManager->Get(ZfxIniManager::KEY_SOCKS_PROXY_NAME);
        socksPort = m_iniManager->Get(ZfxIniManager::KEY_SOCKS_PROXY_PORT).ToUInt16();
    } else {
        const String ini = existingSuiteIni();
        // No suite ini means no session, and nothing is cached, so the next call looks again.
        if (ini.empty())
            return nullptr;
        Config cfg(ini);
        cfg.SetGroup("INet-UNIX");
        httpName = cfg.ReadKey("HTTPProxyName");
        httpPort = cfg.ReadKey("HTTPProxyPort").ToUInt16();
        socksName = cfg.ReadKey("SOCKSProxyName");
        socksPort = cfg.ReadKey("SOCKSProxyPort").ToUInt16();
    }
    INetSession* session = GetINetWrapper()->NewINetSession();
    // A loader that gives no session leaves m_session empty, so a later call retries.
    if (!session)
        return nullptr;
    m_session = INetSessionRef(session);
    m_session->SetHttpProxy(httpName, httpPort);
    m_session->SetSocksProxy(socksName, socksPort);
    return m_session.get();
}

String HelpDLL::GetConfigDir()
{
    if (!m_configDir.empty())
        return m_configDir;
    String configured;
    // The suite ini is looked up only when no ini manager is installed.
    const String ini = m_iniManager ? String() : existingSuiteIni();
    if (m_iniManager) {
        configured = m_iniManager->Get(ZfxIniManager::KEY_USERCONFIG);
    } else if (!ini.empty()) {
        Config cfg(ini);
        cfg.SetGroup("Directories-UNIX");
        configured = cfg.ReadKey("Config-Dir");
    }
    DirEntry dir;
    // For example, a configured "/home/u/cfg" gives "/home/u/cfg/help". Without a setting, the
    // path part of the suite ini name is used.
    if (!configured.empty())
        dir = DirEntry(configured) + DirEntry("help");
    else
        dir = DirEntry(FindININame(true, nullptr)).GetPath();
    // A relative setting is made absolute before caching; the cached value is returned from then
    // on, so later setting changes are not seen.
    dir.ToAbs();
    m_configDir = dir.GetFull();
    return m_configDir;
}

SimpleFileArchive* HelpDLL::GetFileArchive(const String& path)
{
    // Linear search; paths differing only in case share one archive object.
    for (const auto& a : m_archives)
        if (a->GetPath().EqualsIgnoreCase(path))
            return a.get();
    // Kept even when opening failed, so later calls for this path return the same object.
    m_archives.push_back(std::make_unique<SimpleFileArchive>(path, ARCHIVE_MODE));
    return m_archives.back().get();
}

void HelpDLL::ResetFileArchives()
{
    for (auto& a : m_archives) {
        const String path = a->GetPath();
        // The old archive is closed before the same path is opened again, so the file is never
        // open twice at once.
        a.reset();
        a = std::make_unique<SimpleFileArchive>(path, ARCHIVE_MODE);
    }
}

} // namespace qk
