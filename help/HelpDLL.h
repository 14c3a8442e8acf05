// HelpDLL: the help library's process-wide state: its resource manager, the
// internet loader and session, the per-user help config directory, the open
// document archives and the located ini names.
//
// One object at most, kept in application-data slot 24 and never destroyed
// while the process runs; Get() makes it on first need. User-interface
// thread only.
#pragma once

#include "platform/netkit/INetSession.h"
#include "platform/tools/Export.h"
#include "platform/tools/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qk {

class ZfxIniManager;
class INetWrapperHandle;
class ResMgr;
class SimpleFileArchive;

class QK_EXPORT HelpDLL {
public:
    static constexpr uint16_t APPDATA_SLOT = 24;

    // The singleton, made when the slot is empty.
    static HelpDLL* Get();

    // Stores itself into slot 24 and makes the resource manager.
    HelpDLL();
    ~HelpDLL();
    HelpDLL(const HelpDLL&) = delete;
    HelpDLL& operator=(const HelpDLL&) = delete;

    // (Re)makes the resource manager "hlp" + "364" + language; null when no
    // resource file can be read.
    void CreateResMgr();
    [[nodiscard]] ResMgr* GetResMgr() const { return m_resMgr.get(); }

    // The loader of the internet library, made on first call.
    INetWrapperHandle* GetINetWrapper();
    // The process's internet session, made on first call that finds proxy
    // settings and a loader; null otherwise (the next call tries again).
    INetSession* GetINetSession();

    // The per-user help config directory, cached after the first answer.
    String GetConfigDir();

    // The open archive for `path` (compared ignoring case); opened and kept
    // when new. A failed open still gives a kept object (see its GetError).
    SimpleFileArchive* GetFileArchive(const String& path);
    // Closes and reopens every kept archive in place.
    void ResetFileArchives();

    // The host framework's settings (borrowed; null removes them). While one
    // is installed, the config directory, proxies and modules path come from
    // it instead of the suite ini.
    void SetIniManager(ZfxIniManager* mgr) { m_iniManager = mgr; }
    [[nodiscard]] ZfxIniManager* GetIniManager() const { return m_iniManager; }

    // Located ini names (FindININame), empty until first found.
    String aSuiteIniName;
    String aHelpIniName;

private:
    std::unique_ptr<ResMgr> m_resMgr;
    String m_configDir;
    std::unique_ptr<INetWrapperHandle> m_wrapper;
    INetSessionRef m_session;
    std::vector<std::unique_ptr<SimpleFileArchive>> m_archives;
    ZfxIniManager* m_iniManager = nullptr;
};

} // namespace qk
