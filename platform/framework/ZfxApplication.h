// ZfxApplication: the framework's process-wide state: the dispatcher and
// bindings, the registered interfaces, modules and documents, the active
// document, the ini manager and the configuration items, the status-bar
// manager and the event queue. One object per process, made by the host
// before anything else of the framework and destroyed last.
//
// It is also the bottom shell of the dispatcher's stack; its interface has
// ".NewDocDirect" (ZFX_SID_NEWDOCDIRECT), which makes a new document of the
// kind its string item names.
#pragma once

#include "platform/framework/ZfxConfigManager.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxItemPool.h"
#include "platform/framework/ZfxShell.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qk {

class ZfxBindings;
class ZfxDispatcher;
class ZfxIniManager;
class ZfxInterface;
class ZfxModule;
class ZfxObjectShell;
class ZfxStatusBarManager;

class ZfxApplication : public ZfxShell {
public:
    // `ini` (owned) keeps the settings; null makes the framework's own
    // ZfxIniFileManager for "<name>.ini".
    explicit ZfxApplication(String name, std::unique_ptr<ZfxIniManager> ini = nullptr);
    ~ZfxApplication() override;
    ZFX_DECL_TYPE()

    // The application object, or null.
    static ZfxApplication* Get();
    static const ZfxInterface& GetStaticInterface();
    [[nodiscard]] const ZfxInterface* GetInterface() const override;

    [[nodiscard]] ZfxDispatcher* GetDispatcher() const { return m_dispatcher.get(); }
    [[nodiscard]] ZfxBindings& GetBindings() const { return *m_bindings; }
    [[nodiscard]] ZfxEventQueue& GetEventQueue() const { return *m_eventQueue; }
    // The application's item pool (framework ids); item sets over it accept
    // any id listed in their ranges.
    [[nodiscard]] ZfxItemPool& GetAppPool() { return m_pool; }

    // --- settings -----------------------------------------------------------
    [[nodiscard]] ZfxIniManager* GetIniManager() const { return m_ini.get(); }
    void SetIniManager(std::unique_ptr<ZfxIniManager> ini);
    [[nodiscard]] ZfxConfigManager& GetConfigManager() { return m_config; }
    // Stores every configuration item and writes the settings file.
    bool SaveConfiguration();

    // --- interfaces and modules ----------------------------------------------
    // False when the id is taken by another interface.
    bool RegisterInterface(ZfxInterface& iface);
    void UnregisterInterface(ZfxInterface& iface);
    [[nodiscard]] ZfxInterface* GetInterface(uint16_t id) const;
    void RegisterModule(ZfxModule& module);
    void UnregisterModule(ZfxModule& module);
    [[nodiscard]] const std::vector<ZfxModule*>& GetModules() const { return m_modules; }
    // The module whose factory made `doc`, or null.
    [[nodiscard]] ZfxModule* GetModuleOf(const ZfxObjectShell& doc) const;

    // --- documents ------------------------------------------------------------
    // Every living document (documents register themselves).
    [[nodiscard]] const std::vector<ZfxObjectShell*>& GetDocuments() const { return m_documents; }
    void RegisterDocument(ZfxObjectShell& doc);
    void UnregisterDocument(ZfxObjectShell& doc);
    // Takes ownership of a document (closing it destroys it).
    ZfxObjectShell* AddDocument(std::unique_ptr<ZfxObjectShell> doc);
    // Makes a new document of `kind` (a factory's short name, or its name);
    // null when no module has such a factory or the document cannot start.
    ZfxObjectShell* NewDocument(const String& kind);
    // Closes `doc`; an owned document is destroyed from the event loop (at
    // once without one). False when the document refused to close.
    bool CloseDocument(ZfxObjectShell& doc);
    // Called with every document NewDocument made (a visual host opens a
    // view on it); the argument is the ZfxObjectShell*.
    void SetNewDocumentHdl(std::function<void(ZfxObjectShell&)> hdl)
    {
        m_newDocHdl = std::move(hdl);
    }

    // Called when CloseDocument closed a document, before it is destroyed
    // (a visual host takes its views away).
    void SetCloseDocumentHdl(std::function<void(ZfxObjectShell&)> hdl)
    {
        m_closeDocHdl = std::move(hdl);
    }

    // The active document and view: the dispatcher's stack becomes
    // application, the document's module, the document, the view.
    void Activate(ZfxObjectShell* doc, ZfxShell* view = nullptr);
    [[nodiscard]] ZfxObjectShell* GetActiveObjectShell() const { return m_activeDoc; }
    [[nodiscard]] ZfxShell* GetActiveViewShell() const { return m_activeView; }

    // --- status bar and progress --------------------------------------------
    [[nodiscard]] ZfxStatusBarManager* GetStatusBarManager() const { return m_statusBar; }
    void SetStatusBarManager(ZfxStatusBarManager* mgr) { m_statusBar = mgr; }
    [[nodiscard]] int& GetProgressDepth() { return m_progressDepth; }

    // The unit of measurement fields show when a module names none
    // (a FieldUnit value).
    [[nodiscard]] uint16_t GetDefaultFieldUnit() const { return m_fieldUnit; }
    void SetDefaultFieldUnit(uint16_t unit) { m_fieldUnit = unit; }

    // A shell is going away: off the stack, no longer active.
    void ShellDying(ZfxShell& shell);

    void ExecApp(ZfxRequest& request);

private:
    ZfxItemPool m_pool;
    std::unique_ptr<ZfxIniManager> m_ini;
    ZfxConfigManager m_config;
    std::unique_ptr<ZfxDispatcher> m_dispatcher;
    std::unique_ptr<ZfxBindings> m_bindings;
    std::map<uint16_t, ZfxInterface*> m_interfaces; // borrowed
    std::vector<ZfxModule*> m_modules;              // borrowed
    std::vector<ZfxObjectShell*> m_documents;       // borrowed; documents register themselves
    std::vector<std::unique_ptr<ZfxObjectShell>> m_ownedDocuments;
    ZfxObjectShell* m_activeDoc = nullptr;
    ZfxShell* m_activeView = nullptr;
    ZfxStatusBarManager* m_statusBar = nullptr;
    std::function<void(ZfxObjectShell&)> m_newDocHdl;
    std::function<void(ZfxObjectShell&)> m_closeDocHdl;
    int m_progressDepth = 0;
    uint16_t m_fieldUnit = 1; // millimetres
    // Last member: destroyed first, so no posted work runs on a half-gone
    // application.
    std::unique_ptr<ZfxEventQueue> m_eventQueue;
};

} // namespace qk
