// QkHApp: the help viewer's application object ("zhelp"): the command
// line, language and resources, debug log window, frame, accelerators and
// menus, the document of the command line (or its compile run), the
// registry entry, the request listener, the main loop, and the help request
// events other programs send.
//
// One viewer runs per user: a second start hands its command line to the
// running one as a request and ends.
#pragma once

#include "platform/ipc/IpcServer.h"
#include "platform/tools/String.h"
#include "platform/ui/Application.h"

#include <memory>
#include <vector>

namespace qk {
class Accelerator;
class HelpDebugWindow;
} // namespace qk

namespace qk::viewer {

class HelpDocMDI;
class HelpPlugService;
class HelpMainWin;
class QkHMenuMgr;
struct HelpCommandLine;

class QkHApp : public Application {
public:
    static constexpr const char* APP_NAME = "zhelp";
    // Accelerator items.
    static constexpr uint16_t ACC_OPEN = 1, ACC_CLOSE = 2, ACC_QUIT = 3;

    QkHApp();
    ~QkHApp() override;

    // The viewer's application object, or null.
    static QkHApp* Get();

    // The program's parameters (without its name), read by Main.
    void SetParams(std::vector<String> params) { m_params = std::move(params); }
    int Main() override;
    void AppEvent(const ApplicationEvent& ev) override;

    // Main without its loop: start-up for `params`; false when the program
    // has nothing more to do (download run, hand-over to a running viewer),
    // with its exit code in GetExitCode. Teardown undoes Start.
    bool Start(const std::vector<String>& params);
    void Teardown();
    [[nodiscard]] int GetExitCode() const { return m_exitCode; }

    // The update wizard on `url`; true when an update was applied.
    bool StartDownload(const String& url);
    void MDIActivated(HelpDocMDI* win);
    void UpdateMenuBar(bool open);
    void EnableWindowsMenu(bool enable);
    void UpdateBookmarkMenu();
    void ActivateHelpWindow(const String& title);
    void CloseHelpWindow(const String& title);
    void ImplCheckRegKey();
    long AccelSelectHdl(Accelerator* accel);

    [[nodiscard]] HelpMainWin* GetFrame() const { return pMainWin.get(); }
    [[nodiscard]] QkHMenuMgr* GetMenuMgr() const { return pMenuMgr.get(); }
    [[nodiscard]] HelpDebugWindow* GetDebugWindow() const { return pDebugWin.get(); }
    [[nodiscard]] const IpcServer& GetServer() const { return m_server; }
    [[nodiscard]] HelpPlugService* GetPlugService() const { return m_plugService.get(); }

private:
    static void ImplInitLanguage();
    // Sends the command line's document and topic to the running viewer.
    bool HandOver(const HelpCommandLine& cl);

    std::unique_ptr<QkHMenuMgr> pMenuMgr;
    std::unique_ptr<HelpMainWin> pMainWin;
    std::unique_ptr<HelpDebugWindow> pDebugWin;
    std::unique_ptr<HelpPlugService> m_plugService;
    std::unique_ptr<Accelerator> m_accel;
    IpcServer m_server;
    std::vector<String> m_params;
    bool m_started = false;
    int m_exitCode = 0;
};

} // namespace qk::viewer
