// QkHApp: start-up, the request events and teardown.
//
// Request data comes from another process: it is read only through
// HelpRequestData (lengths clamped to the data), a named file is opened only
// as a help file, and nothing of it reaches a shell.
//
// Invariants:
//  1. What Start makes exists only between Start and Teardown; Teardown
//     destroys it once (the documents in hosts' windows before the frame).
#include "helpviewer/QkHApp.h"

#include "help/HelpDLL.h"
#include "help/HelpDebugWindow.h"
#include "help/HelpDocInfo.h"
#include "help/HelpDocReader.h"
#include "help/HelpLocations.h"
#include "help/HelpResId.h"
#include "help/compiler/HelpCompiler.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/HelpCommandLine.h"
#include "helpviewer/HelpDocMDI.h"
#include "helpviewer/HelpDownloadDialog.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/HelpPlugService.h"
#include "helpviewer/HelpRequestData.h"
#include "helpviewer/HelpViewerIds.h"
#include "helpviewer/QkHMenuMgr.h"
#include "platform/ipc/IpcClient.h"
#include "platform/storage/QkRegistry.h"
#include "platform/tools/Assert.h"
#include "platform/tools/Config.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/KeyCode.h"
#include "platform/ui/MDIApplication.h"

#include <cstdio>

namespace qk::viewer {

QkHApp::QkHApp() = default;

QkHApp::~QkHApp()
{
    // Main has normally torn down already; Teardown returns at once when m_started is false, so
    // this second call does nothing.
    Teardown();
}

QkHApp* QkHApp::Get()
{
    // This is null when the running application is not a QkHApp.
    return dynamic_cast<QkHApp*>(Application::GetApp());
}

void QkHApp::ImplInitLanguage()
{
    Config suite(FindININame(true, nullptr));
    suite.SetGroup("User");
    const String value = suite.ReadKey("Language");
    if (!value.empty() && value.IsNumeric()) {
        const uint16_t lang = value.ToUInt16();
        // The values 0 and 1023 are skipped and leave the application's language as it was.
        if (lang != 0 && lang != 1023) {
            Application::SetAppInternational(International(LanguageType(lang), LanguageType(lang)));
            HelpDLL::Get()->CreateResMgr();
        }
    }
    // This is called whether or not a language was read, so the library exists before any window
    // is made.
    HelpDLL::Get(); // the library's resources are the viewer's
}

int QkHApp::Main()
{
    // Every false return from Start has already set m_exitCode: 2 with no display, or the result
    // of the download wizard or of the hand-over.
    if (!Start(m_params))
        return m_exitCode;
    Application::Execute();
    Teardown();
    return m_exitCode;
}

bool QkHApp::HandOver(const HelpCommandLine& cl)
{
    // An embedding run or a run with no file has nothing to pass on and counts as success.
    if (cl.mode == HelpCommandLine::Mode::EMBEDDING || !cl.hasFile)
        return true;
    IpcRequest request;
    request.sender = IpcClient::OwnAddress(String(APP_NAME));
    // The file is looked up in this process, so the running viewer gets the found path.
    const String path = ComplexHelpWindow::FindHelpFile(cl.file);
    if (!cl.hasTopic) {
        request.event = String("Open");
        request.data = path;
    } else {
        // Make refuses a path or topic longer than 255 bytes, which ends the run with exit code 1.
        auto data = HelpRequestData::Make(path, cl.topic);
        if (!data)
            return false;
        // The event names match what AppEvent reads: a numeric topic is sent as an id, any other
        // as a keyword.
        request.event = String(cl.topic.IsNumeric() ? "HELP_GET_BY_ID" : "HELP_GET_BY_KEYWORD");
        request.data = *data;
    }
    String error;
    if (IpcClient::Send(String(APP_NAME), request, String(), {}, IpcClient::DEFAULT_TIMEOUT_MS,
                        &error))
        return true;
    std::fprintf(stderr, "helpviewer: %s\n", error.c_str());
    return false;
}

bool QkHApp::Start(const std::vector<String>& params)
{
    if (!Application::EnsureQt()) {
        std::fprintf(stderr, "helpviewer: no display\n");
        m_exitCode = 2;
        return false;
    }
    const HelpCommandLine cl = HelpCommandLine::Scan(params);
    Application::SetAppName(String(APP_NAME));
    ImplInitLanguage();
    // The application font stays the desktop's: the platform's standard
    // fonts carry no size.
    if (cl.mode == HelpCommandLine::Mode::DOWNLOAD) {
        // Download mode runs only the wizard and never reaches the listener or the main window;
        // the exit code is 0 when the wizard returns 1.
        m_exitCode = StartDownload(cl.downloadUrl) ? 0 : 1;
        return false;
    }
    // The listener decides which process serves requests: when another viewer is already
    // listening, this run hands its file to it and ends.
    switch (m_server.Listen(String(APP_NAME))) {
    case IpcServer::ListenResult::LISTENING: break;
    case IpcServer::ListenResult::RUNNING_ELSEWHERE:
        if (cl.mode != HelpCommandLine::Mode::CONVERT) {
            m_exitCode = HandOver(cl) ? 0 : 1;
            return false;
        }
        break; // a compile run needs no listener
    // Without a listener the viewer still starts; only requests from other programs are lost.
    case IpcServer::ListenResult::FAILED:
        std::fprintf(stderr, "helpviewer: no help requests from other programs: %s\n",
                     m_server.GetError().c_str());
        break;
    }
    QK_ASSERT(!m_started && !m_accel && !m_plugService && !pMainWin && !pMenuMgr && !pDebugWin,
              "QkHApp::Start", "a start finds nothing of an earlier one (1)");
    // m_started is set before anything is made, so Teardown releases whatever Start got to.
    m_started = true;

    Config helpIni(FindININame(false, nullptr));
    helpIni.SetGroup("Debug");
    const String debug = helpIni.ReadKey("DebugHelpRequests");
    // Any value other than empty or "FALSE" (any case) turns the debug window on.
    if (!debug.empty() && !debug.EqualsIgnoreCase("FALSE")) {
        pDebugWin = std::make_unique<HelpDebugWindow>();
        pDebugWin->SetText(
            String("Zentor Help [" + HelpResString(STR_VERSION, "") + "] - Debug infos"));
        pDebugWin->Show(helpIni.ReadKey("MinimizeDebugWindows").EqualsIgnoreCase("TRUE"));
    }

    pMainWin = std::make_unique<HelpMainWin>();
    Application::SetAppWindow(pMainWin.get());
    // In an embedding run the frame starts minimized.
    if (cl.mode == HelpCommandLine::Mode::EMBEDDING)
        pMainWin->Minimize();
    pMainWin->Show();
    m_plugService = std::make_unique<HelpPlugService>();
    // The service keeps a pointer it does not own; Teardown resets the service before the main
    // window, so the pointer never outlives the frame.
    m_plugService->pMainWin = pMainWin.get();

    m_accel = std::make_unique<Accelerator>();
    m_accel->InsertItem(ACC_OPEN, KeyCode(KEYFUNC_OPEN));
    m_accel->InsertItem(ACC_CLOSE, KeyCode(KEYFUNC_CLOSE));
    m_accel->InsertItem(ACC_QUIT, KeyCode(KEYFUNC_QUIT));
    m_accel->SetSelectHdl(
        Hdl([this](void* a) { return AccelSelectHdl(static_cast<Accelerator*>(a)); }));
    Application::InsertAccel(m_accel.get());

    pMenuMgr = std::make_unique<QkHMenuMgr>(pMainWin.get());
    // The windows menu starts disabled; EnableWindowsMenu switches it later.
    pMenuMgr->EnableWindowsMenu(false);

    if (cl.mode != HelpCommandLine::Mode::EMBEDDING && cl.hasFile) {
        if (cl.mode == HelpCommandLine::Mode::CONVERT) {
            // The configuration's own [Main] Version goes into the compiled
            // file (version 0 would write none, and every update would then
            // count as newer).
            HelpDocInfo config;
            config.ReadHeader(cl.file, true);
            // A configuration with no reader compiles with version 0.
            const uint16_t version = config.pReader ? config.pReader->GetVersionNumber() : 0;
            // A failed compile only sets exit code 1; Start still returns true.
            if (!HelpCompiler::CreateHTMLHelpFile(cl.file, version, nullptr, nullptr))
                m_exitCode = 1;
        } else if (HelpDocMDI* win = pMainWin->OpenDocMDI(cl.file, nullptr, nullptr, false);
                   win && cl.hasTopic) {
            // A numeric topic loads by id with 0 as the last argument, where AppEvent passes 1;
            // any other topic loads as a keyword.
            if (cl.topic.IsNumeric())
                pMainWin->LoadTopic(cl.topic.ToUInt32(), win, 0);
            else
                pMainWin->LoadTopic(cl.topic, win);
        }
    }
    ImplCheckRegKey();
    return true;
}

void QkHApp::Teardown()
{
    if (!m_started)
        return;
    m_started = false;
    // The accelerator leaves the application's list before it is destroyed.
    if (m_accel)
        Application::RemoveAccel(m_accel.get());
    m_accel.reset();
    // The application window is cleared only if it is still this frame, so another window set
    // meanwhile stays.
    if (Application::GetAppWindow() == pMainWin.get())
        Application::SetAppWindow(nullptr);
    // Documents in hosts' windows go before the frame and the host windows.
    m_plugService.reset();
    pMainWin.reset();
    pMenuMgr.reset();
    pDebugWin.reset();
    m_server.Close();
    QK_ASSERT(!m_accel && !m_plugService && !pMainWin && !pMenuMgr && !pDebugWin,
              "QkHApp::Teardown", "teardown leaves nothing of the start (1)");
}

void QkHApp::AppEvent(const ApplicationEvent& ev)
{
    String title, text;
    HelpMainWin* frame = pMainWin.get();
    const ApplicationAddress& sender = ev.GetAppAddress();
    // The plug-in service sees every event first, and an event it handles goes no further, not
    // even to the debug window.
    if (m_plugService && m_plugService->HandleEvent(ev))
        return;
    if (ev.IsEvent(String("HELP_ON_HELP"))) {
        title = String("Help on help");
        if (frame)
            frame->LoadTopic(HELP_ON_HELP_ID, nullptr, 0);
    } else if (ev.IsEvent(String("HELP_GET_BY_ID")) || ev.IsEvent(String("HELP_GET_BY_KEYWORD"))) {
        const bool byId = ev.IsEvent(String("HELP_GET_BY_ID"));
        // Read clamps every length to the data, so short or damaged data gives short or empty
        // names and never a read past the end.
        const HelpRequestData request = HelpRequestData::Read(ev.GetData());
        title = String(byId ? "Help by ID" : "Help by keyword");
        text = String(request.file + ": " + request.topic);
        HelpDocMDI* win =
            frame ? frame->OpenDocMDI(request.file, &sender, nullptr, request.openFlag) : nullptr;
        if (win && byId)
            frame->LoadTopic(request.topic.ToUInt32(), win, 1);
        else if (win)
            frame->LoadTopic(request.topic, win);
        // In debug mode the requested id lands on the clipboard as "HID: <topic>".
        if (byId && pDebugWin) {
            Clipboard::Clear();
            Clipboard::CopyString(String("HID: " + request.topic));
        }
    } else if (ev.IsEvent(String("Open"))) {
        title = String("Help open");
        std::vector<String> names;
        const String& data = ev.GetData();
        for (size_t start = 0;;) {
            const size_t nl = data.find('\n', start);
            // Passing npos as the count takes the rest of the data. "a\nb\n" gives "a", "b" and a
            // last empty name, which is skipped when opening.
            names.emplace_back(data.substr(start, nl == std::string::npos ? nl : nl - start));
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
        // Names are opened from last to first: "a\nb" opens b and then a, and the debug text reads
        // "b a ".
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            text += *it + " ";
            if (frame && !it->empty())
                frame->OpenDocMDI(*it, nullptr, nullptr, false);
        }
    } else if (ev.IsEvent(String("HELP_QKAPPQUIT"))) {
        title = String("Help quit");
        if (frame)
            frame->QkAppQuit(&sender);
    }
    // Every event that reaches here is shown, an unknown one with an empty title and text.
    if (pDebugWin)
        pDebugWin->ShowDebugInfo(title, text);
}

bool QkHApp::StartDownload(const String& url)
{
    // The wizard needs the library's resources; without them the run ends with exit code 1.
    if (!HelpDLL::Get()->GetResMgr()) {
        std::fprintf(stderr, "helpviewer: no resources for the update wizard\n");
        return false;
    }
    HelpDownloadDialog wizard(pMainWin.get());
    wizard.aUpdateRootURL = url;
    return wizard.Execute() == 1;
}

void QkHApp::MDIActivated(HelpDocMDI* win)
{
    if (!pMenuMgr || !win)
        return;
    pMenuMgr->CheckCurScale(win->GetScale());
    pMenuMgr->UpdateBookmarks();
    pMenuMgr->UpdateMenuBar(true);
    // Printing a group is offered only when the document's help window is in tree mode.
    pMenuMgr->EnablePrintGroup(win->GetHelpWin() && win->GetHelpWin()->GetMode() == HELPMODE_TREE);
}

void QkHApp::UpdateMenuBar(bool open)
{
    // These forwarders check for null, so calls that come after Teardown, or before Start, do
    // nothing.
    if (pMenuMgr)
        pMenuMgr->UpdateMenuBar(open);
}

void QkHApp::EnableWindowsMenu(bool enable)
{
    if (pMenuMgr)
        pMenuMgr->EnableWindowsMenu(enable);
}

void QkHApp::UpdateBookmarkMenu()
{
    if (pMenuMgr)
        pMenuMgr->UpdateBookmarks();
}

void QkHApp::ActivateHelpWindow(const String& title)
{
    if (pMainWin)
        pMainWin->ActivateHelpWindow(title);
}

void QkHApp::CloseHelpWindow(const String& title)
{
    if (pMainWin)
        pMainWin->CloseHelpWindow(title);
}

void QkHApp::ImplCheckRegKey()
{
    QkRegistry registry;
    String value = Application::GetAppFileName();
    registry.GetEntry(String("ZHelp\\Server"), true, value);
}

long QkHApp::AccelSelectHdl(Accelerator* accel)
{
    // The three known keys count as handled even when nothing was done; any other id returns 0.
    switch (accel->GetCurItemId()) {
    case ACC_OPEN:
        if (pMainWin)
            pMainWin->OpenDocMDI();
        return 1;
    case ACC_CLOSE:
        // Nothing is closed while a modal dialog runs.
        if (!Application::IsInModalMode())
            if (MDIWindow* w = MDIApplication::GetActiveWindow())
                w->Close();
        return 1;
    case ACC_QUIT:
        if (!Application::IsInModalMode())
            if (Window* w = Application::GetAppWindow())
                w->Close();
        return 1;
    default: return 0;
    }
}

} // namespace qk::viewer
