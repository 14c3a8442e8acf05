// HelpDocMDI: the document window of one open help document inside the
// viewer's frame: it holds the main help window, which owns the document,
// and keeps its zoom.
#pragma once

#include "platform/ui/MDIWindow.h"

#include <memory>

namespace qk {
class ComplexHelpWindow;
class HelpDocInfo;
struct PlugInUserFrame;
} // namespace qk

namespace qk::viewer {

class HelpMainWin;

class HelpDocMDI : public MDIWindow {
public:
    static constexpr long MIN_WIDTH = 320, MIN_HEIGHT = 150;

    // Takes ownership of `info`. `parent`: a foreign window to show the
    // help window in (none here: the document window holds it); `plugFrame`:
    // the record of the host's frame it is shown in.
    HelpDocMDI(HelpMainWin* frame, HelpDocInfo* info, Window* parent = nullptr,
               PlugInUserFrame* plugFrame = nullptr);
    ~HelpDocMDI() override;

    void Resize() override;
    void Activate() override;
    void GetFocus() override;
    // Hides and destroys the window; refused (false) while the help window
    // prints or searches.
    bool Close() override;

    // Stores the zoom (percent) and applies it to the help window.
    void ChangeScale(long percent);
    [[nodiscard]] long GetScale() const { return nScale; }
    [[nodiscard]] ComplexHelpWindow* GetHelpWin() const { return pHelpWin.get(); }
    [[nodiscard]] HelpDocInfo* GetDocInfo() const;
    // Shown inside another program's frame.
    [[nodiscard]] bool IsPlugFrame() const { return pPlugFrame != nullptr; }
    [[nodiscard]] PlugInUserFrame* GetPlugFrame() const { return pPlugFrame; }
    // The record goes while this window stays (it was busy when its host
    // went).
    void DetachPlugFrame() { pPlugFrame = nullptr; }

private:
    // The key of this document's tree width in the help ini's "Frames".
    [[nodiscard]] String FramesKey() const;

    HelpMainWin* m_frame; // borrowed; outlives its document windows
    std::unique_ptr<ComplexHelpWindow> pHelpWin;
    long nScale = 100;
    PlugInUserFrame* pPlugFrame; // not owned; its pDocWin is cleared here
};

} // namespace qk::viewer
