// HelpMainWin: the viewer's frame: opens help documents in document windows
// (by the file dialog or by name), brings an open one to the front, loads
// topics for requests, closes the windows of a client that quits, adds the
// viewer's toolbox buttons, and keeps its position in the help ini.
#pragma once

#include "platform/tools/String.h"
#include "platform/ui/ApplicationAddress.h"
#include "platform/ui/WorkWindow.h"

#include <cstdint>
#include <vector>

namespace qk {
class ToolBox;
struct PlugInUserFrame;
} // namespace qk

namespace qk::viewer {

class HelpDocMDI;

class HelpMainWin : public WorkWindow {
public:
    HelpMainWin();
    ~HelpMainWin() override;

    // The file dialog; the window opened, or null.
    HelpDocMDI* OpenDocMDI();
    // Opens `file` (or raises its window) for `sender` (null: the user).
    // With `plugFrame` (a host's frame record; `parent` is the host's window)
    // the window counts as shown in that frame from the start, and a file
    // that cannot be opened shows no message box: the host is answered.
    HelpDocMDI* OpenDocMDI(const String& file, const ApplicationAddress* sender, Window* parent,
                           bool openFlag, PlugInUserFrame* plugFrame = nullptr);
    void ActivateHelpWindow(const String& title);
    void CloseHelpWindow(const String& title);
    [[nodiscard]] size_t GetHelpWindowCount(bool all) const;
    void QkAppQuit(const ApplicationAddress* sender);
    bool LoadTopic(uint32_t id, HelpDocMDI* win, uint16_t mode);
    bool LoadTopic(const String& keyword, HelpDocMDI* win);
    bool Close() override;
    [[nodiscard]] HelpDocMDI* FindWindow(const ToolBox* box) const;
    [[nodiscard]] HelpDocMDI* FindWindow(const String& title) const;
    long HelpToolBoxSelectHdl(ToolBox* box);

    [[nodiscard]] const std::vector<HelpDocMDI*>& GetDocWindows() const { return aDocWindows; }
    // Called by a document window that goes.
    void RemoveDocWindow(HelpDocMDI* win);
    [[nodiscard]] const String& GetLastDir() const { return aLastDir; }

private:
    void AddToolBoxButtons(HelpDocMDI* win);
    // The bug report on the selected passage of `win` (a notice without one).
    void RunBugReport(HelpDocMDI* win);
    [[nodiscard]] HelpDocMDI* FindOpen(const String& path, const String& url, Window* parent,
                                       bool openFlag) const;

    std::vector<HelpDocMDI*> aDocWindows; // opening order; borrowed
    String aLastDir;
    String aLastFilter;
};

} // namespace qk::viewer
