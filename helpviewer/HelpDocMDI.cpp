// HelpDocMDI: the main help window fills the document window; the tree
// width is read from and written to the help ini under the document's file.
#include "helpviewer/HelpDocMDI.h"

#include "help/HelpDocInfo.h"
#include "help/HelpLocations.h"
#include "help/window/ComplexHelpWindow.h"
#include "helpviewer/HelpMainWin.h"
#include "helpviewer/PlugInUserFrame.h"
#include "helpviewer/QkHApp.h"
#include "platform/tools/Config.h"
#include "platform/ui/MDIApplication.h"

namespace qk::viewer {

namespace {
constexpr const char* FRAMES_GROUP = "Frames";
} // namespace

HelpDocMDI::HelpDocMDI(HelpMainWin* frame, HelpDocInfo* info, Window* parent,
                       PlugInUserFrame* plugFrame)
    : MDIWindow(frame), m_frame(frame), pPlugFrame(plugFrame)
{
    SetMinOutputSizePixel(Size(MIN_WIDTH, MIN_HEIGHT));
    // A document whose tree mode is non-zero gets the tree layout; no document, or mode 0, gives
    // the plain one.
    const HelpMode mode = info && info->nHelpTreeMode != 0 ? HELPMODE_TREE : HELPMODE_PLAIN;
    pHelpWin = std::make_unique<ComplexHelpWindow>(parent ? parent : this, info, mode, true);
    pHelpWin->Show();
    SetBackground(COL_WHITE);
    if (pHelpWin->GetMode() == HELPMODE_TREE) {
        Config ini(FindININame(false, nullptr));
        ini.SetGroup(FRAMES_GROUP);
        const String width = ini.ReadKey(FramesKey());
        // A stored width is used only when it is numeric; a missing or non-numeric key leaves the
        // help window's own width.
        if (!width.empty() && width.IsNumeric())
            pHelpWin->SetTreeViewWidth(long(width.ToUInt32()));
    }
}

HelpDocMDI::~HelpDocMDI()
{
    // The host's record stops pointing at this window before the window is gone.
    if (pPlugFrame)
        pPlugFrame->pDocWin = nullptr;
    pPlugFrame = nullptr;
    // The width is written only in tree mode and under a non-empty key, the document's file URL.
    if (pHelpWin && pHelpWin->GetMode() == HELPMODE_TREE && !FramesKey().empty()) {
        Config ini(FindININame(false, nullptr));
        ini.SetGroup(FRAMES_GROUP);
        ini.WriteKey(FramesKey(), std::to_string(pHelpWin->GetTreeViewWidth()));
    }
    // The help window, which owns the document, goes before the frame is told the window was
    // removed.
    pHelpWin.reset();
    if (m_frame)
        m_frame->RemoveDocWindow(this);
}

String HelpDocMDI::FramesKey() const
{
    HelpDocInfo* info = GetDocInfo();
    return info ? info->aFileURL : String();
}

HelpDocInfo* HelpDocMDI::GetDocInfo() const
{
    return pHelpWin ? pHelpWin->GetDocInfo() : nullptr;
}

void HelpDocMDI::Resize()
{
    // Inside a host's frame, or while minimized, the help window is not fitted to this window's
    // size.
    if (!IsMinimized() && !IsPlugFrame() && pHelpWin)
        pHelpWin->SetPosSizePixel(Point(0, 0), GetOutputSizePixel());
}

void HelpDocMDI::Activate()
{
    if (QkHApp* app = QkHApp::Get())
        app->MDIActivated(this);
}

void HelpDocMDI::GetFocus()
{
    if (pHelpWin)
        pHelpWin->GrabFocus();
}

bool HelpDocMDI::Close()
{
    // A print or search running in a nested loop still uses the window.
    if (pHelpWin && pHelpWin->IsBusy())
        return false;
    Hide();
    QkHApp* app = QkHApp::Get();
    // When the last document window closes, the Windows menu is disabled.
    if (app && MDIApplication::GetWindowCount() == 1)
        app->EnableWindowsMenu(false);
    if (app)
        app->UpdateMenuBar(false);
    // The object is destroyed here; nothing may use it after Close returns true.
    delete this;
    return true;
}

void HelpDocMDI::ChangeScale(long percent)
{
    // The scale is stored even without a help window, so GetScale still reports it.
    nScale = percent;
    if (pHelpWin)
        pHelpWin->ChangeScale(percent);
}

} // namespace qk::viewer
